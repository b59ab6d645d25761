-- Routines the station calls in the plant's Oracle database: their
-- signatures as the station calls them (bodies belong to the database team).
-- `korva-db verificar` checks that each package and routine exists
-- (ALL_PROCEDURES) and that the user holds the role KORVA_USER.
-- Parameter types follow what the station binds: numbers as NUMBER, texts as
-- VARCHAR2, dates as DATE.

-- Session: language settings (dates dd/mm/yyyy, decimal comma) and company.
CREATE OR REPLACE PROCEDURE KORVA.SET_NLS_PARAMETERS;
--   called as: BEGIN KORVA.SET_NLS_PARAMETERS; END;

CREATE OR REPLACE PACKAGE KORVA.PKG_KORVA AS
  PROCEDURE SET_EMPRESA(P_CODIGO_EMPRESA IN NUMBER);
  FUNCTION GET_EMPRESA RETURN NUMBER;
END PKG_KORVA;
--   called as: BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;
--              SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL

-- Labels: marks the layout as used.
CREATE OR REPLACE PACKAGE KORVA_VEN.PKG_LAYOUT_EXP AS
  PROCEDURE SETAR_DATA_UTILIZACAO(P_ID_LAYOUT_EXP IN NUMBER);
END PKG_LAYOUT_EXP;

-- Reversal of the final classification of one side (band 'A', 'B' or 'AB');
-- the station commits right after it in the same block.
CREATE OR REPLACE PACKAGE KORVA_PEC.PKG_REGISTRO_ABATE AS
  PROCEDURE ESTORNAR_CLASSIFICACAO_FINAL(P_ID_REGISTRO_ABATE IN NUMBER, P_BANDA IN VARCHAR2);
END PKG_REGISTRO_ABATE;

-- Destination a chamber was downgraded to on a slaughter date (NULL when none);
-- used inside a SELECT, so it must be a function without side effects.
CREATE OR REPLACE PACKAGE KORVA_PEC.PKG_HISTORICO_ANOMALIA AS
  FUNCTION PROCEDENCIA_REBAIXADA_CAMARA(P_ID_CAMARA IN NUMBER, P_DATA_ABATE IN DATE, P_BANDA IN VARCHAR2) RETURN NUMBER;
END PKG_HISTORICO_ANOMALIA;

-- Traceability integration log: one row per call of the service.
CREATE OR REPLACE PACKAGE KORVA_MAT.PKG_INTEGRACAO_LOG AS
  PROCEDURE INSERIR_LOG_ECOTRACE(P_ID_INTEGRACAO_RECURSO IN NUMBER,
                                 P_DATAHORA              IN VARCHAR2, -- dd/mm/yyyy hh24:mi:ss as text
                                 P_IDENTIFICADOR         IN VARCHAR2,
                                 P_CHAVE                 IN VARCHAR2,
                                 P_SITUACAO              IN VARCHAR2,
                                 P_JSON_ENVIO            IN VARCHAR2,
                                 P_JSON_RETORNO          IN VARCHAR2,
                                 P_MENSAGEM_RETORNO      IN VARCHAR2);
END PKG_INTEGRACAO_LOG;

-- Sequences the station draws from:
--   KORVA_PEC.SQ_HISTORICO_ANOMALIA, KORVA_PEC.SQ_REGISTRO_ABATE_OCORRENCIA,
--   KORVA_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO
-- Role enabled by the station at every connection (password in the station's
-- settings, banco/senha_papel):
--   CREATE ROLE KORVA_USER IDENTIFIED BY "<senha>";
--   GRANT KORVA_USER TO <usuário da estação>;
--   ALTER USER <usuário da estação> DEFAULT ROLE ALL EXCEPT KORVA_USER;
