#pragma once
// The session module: the one database connection every screen shares, the
// statements run on every connect, and the shared routines.
#include "db/connection.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace korva {

class TGlobal_Library {
public:
    TGlobal_Library();
    ~TGlobal_Library();

    db::Connection DBXConnection;         // main connection; every query binds to it
    db::Connection SQLconectionThreads;   // closed; no part of this library opens it
    void AbreConexaoThreads();            // copies the main parameters, EnableBCD=False

    void SetEmpresa(double codigo_empresa);
    void SaveLog(const QString &msg, const QString &Nome);

    QString UsuarioBanco();
    QVariant BuscaCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                        const QString &condicao, const QVariant &valorChave);
    QVariant BuscaConfig(const QString &campo);
    int EmpresaSessao();
    double DataHoraServidor();
    void LimpaClausulaIn(int chave);
    void InsereClausulaIn(int chave, const QVariant &valor);
    QString NomeEstacaoTrabalho();
    void RegistraUsoLayout(double idLayout);
    void GravaLogAuditoria(const QString &codigoBarras, const QVariant &idLote, const QVariant &idRegistro);

    // The statement BuscaCampo sends (one line, or two with a condition).
    static QString comandoBuscaCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                                     const QString &condicao);
    // The workstation-name rule over a client name and the computer name.
    static QString escolheNomeEstacao(const QString &clientName, const QString &computador);
    // Folder of the text log: beside the host's executable (tests move it).
    static void definirPastaLog(const QString &pasta);

    // What every session of this library runs right after connecting (the
    // role, the language settings, the company of the connection text);
    // also for connections of other threads.
    static void aposConectar(db::Connection &c);
};

// Created when the library is loaded, destroyed by LibExit.
extern TGlobal_Library *Global_Library;

} // namespace korva
