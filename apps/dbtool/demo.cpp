/*
 * Fills an open database with a fixed demo plant and, separately, with years of bulk slaughter
 * history. gerarDemo runs escreveDemo in one transaction: catalogs, label layouts, company
 * parameters, stations and storage first, then diaDeAbate for yesterday and today, then the
 * sequences are moved past the ids just written. The counters idRegistro, idPesagem, idLote,
 * idOrdem and idDia pass by reference from one diaDeAbate call to the next, so ids never repeat
 * across days and companies. gerarHistorico builds older days with set statements on the embedded
 * engine and places its ids far above the highest existing ones. resumoBanco prints row counts so
 * a build can be checked.
 */
#include "dbtool/demo.h"

#include "db/embedded/engine.h"
#include "db/types.h"
#include "simulators/recursos.h"

#include <QRandomGenerator>
#include <functional>
#include <QTextStream>

namespace korva::dbtool {

namespace {

using M = QVariantMap;
// Null QVariant, written wherever a column must be NULL rather than missing from the row map.
const QVariant NULO;

// Turns UTF-8 literals into QString, so the accented catalog text keeps its characters.
QString s(const char *t) { return QString::fromUtf8(t); }

// Deterministic pseudo-random numbers: the same demo every time.
struct Sorteio {
    // Seeded once and drawn from in call order, so adding or reordering a draw shifts every value
    // after it.
    QRandomGenerator g;
    explicit Sorteio(quint32 semente) : g(semente) {}
    // Inclusive at both ends: bounded(b - a + 1) gives 0..b-a. For example, entre(14, 40) returns
    // 14 to 40.
    int entre(int a, int b) { return a + int(g.bounded(b - a + 1)); }
    // A uniform value in [a, b) rounded to one decimal, e.g. 115 + 50 × 0.4567 = 137.835, which
    // becomes 137.8.
    double peso(double a, double b) { return std::round((a + (b - a) * g.generateDouble()) * 10.0) / 10.0; }
    // True for porcento of every 100 draws on average: bounded(100) yields 0..99, so chance(10) is
    // true for 0..9.
    bool chance(int porcento) { return int(g.bounded(100)) < porcento; }
};

// ZPL label whose <<NAME>> placeholders name columns of kSqlEtiqueta's result. It is the base
// layout that escala enlarges 1.5× and 3× for the 300 and 600 dpi columns.
const char *kZpl203 =
    "^XA^CI28^PW800^LL600\n"
    "^FO30,25^A0N,44,44^FDKORVA - <<PECA>>^FS\n"
    "^FO30,80^A0N,30,30^FDLote <<NUMERO_LOTE>>  Seq. <<SEQUENCIA_ABATE>>  Banda <<BANDA>>^FS\n"
    "^FO30,118^A0N,30,30^FD<<ESPECIE>>  <<IDADE>>^FS\n"
    "^FO30,156^A0N,30,30^FDAcabamento: <<QUALIDADE>>^FS\n"
    "^FO30,194^A0N,30,30^FDConformação: <<CONFORMACAO>>^FS\n"
    "^FO30,232^A0N,30,30^FDHabilitação: <<HABILITACAO>>  Abate: <<DATA_ABATE>>^FS\n"
    "^FO30,280^BY3^BCN,110,Y,N,N^FD<<CODIGO_BARRAS>>^FS\n"
    "^XZ";

// Multiplies every run of digits outside ^FD...^FS field data by fator, rounding with qRound; all
// other characters, and digits inside field data, are copied unchanged. For example, at 1.5,
// "^FO30,25" becomes "^FO45,38" (37.5 rounds to 38), and at 3.0 it becomes "^FO90,75".
QString escala(const char *zpl, double fator)
{
    // The same label laid out for a denser printer.
    QString out;
    // Digits collected since the last non-digit, written out scaled when the run ends.
    QString num;
    const QString src = QString::fromUtf8(zpl);
    bool emCampo = false;
    for (int i = 0; i < src.size(); ++i) {
        const QChar c = src[i];
        // The flag flips on the '^' of ^FD or ^FS, so the command letters themselves never hold
        // digits to scale.
        if (src.mid(i, 3) == u"^FD")
            emCampo = true;
        if (src.mid(i, 3) == u"^FS")
            emCampo = false;
        // Digits are buffered rather than copied, so a number such as 800 is scaled as a whole (to
        // 1200 at 1.5) and not digit by digit.
        if (!emCampo && c.isDigit()) {
            num += c;
            continue;
        }
        // A non-digit ends the pending number; it is scaled and written before the character
        // itself, which keeps the order of the source.
        if (!num.isEmpty()) {
            out += QString::number(qRound(num.toInt() * fator));
            num.clear();
        }
        out += c;
    }
    // A number at the very end of the text has no following character to flush it.
    if (!num.isEmpty())
        out += QString::number(qRound(num.toInt() * fator));
    return out;
}

// The layout statement of the demo labels: one row per cut (ORIGEM 1
// hindquarter, 2 flank, 3 forequarter) of the carcass side. The carcass is
// joined to the cuts so that blank labels (every parameter NULL) still get
// one row per cut, with the carcass columns empty; a badge that finds no
// carcass gets no label.
const char *kSqlEtiqueta =
    "SELECT SUBSTR(R.CRACHA,1,4) CRACHA, TO_CHAR(R.DATA_ABATE,'DD/MM/YYYY') DATA_ABATE, R.SEQUENCIA_ABATE,\n"
    "       L.NUMERO_LOTE, NVL(E.DESCRICAO,' ') ESPECIE, NVL(I.DESCRICAO,' ') IDADE,\n"
    "       NVL(DECODE(:BANDA,'B',QB.DESCRICAO,Q.DESCRICAO),' ') QUALIDADE, NVL(TC.DESCRICAO,' ') CONFORMACAO,\n"
    "       NVL(D.SIGLA,' ') HABILITACAO, P.ORIGEM, P.PECA, :BANDA BANDA,\n"
    "       SUBSTR(R.CRACHA,1,4) || TO_CHAR(R.DATA_ABATE,'DDMMYYYY') || DECODE(:BANDA,'AB','',:BANDA) CODIGO_BARRAS\n"
    "  FROM (SELECT 1 ORIGEM, 'TRASEIRO' PECA FROM DUAL UNION ALL\n"
    "        SELECT 2, 'PONTA DE AGULHA' FROM DUAL UNION ALL\n"
    "        SELECT 3, 'DIANTEIRO' FROM DUAL) P\n"
    "  LEFT JOIN KORVA_PEC.REGISTRO_ABATE R\n"
    "    ON SUBSTR(R.CRACHA,1,4) = SUBSTR(:CRACHA,1,4)\n"
    "   AND R.DATA_ABATE = :DATA_ABATE\n"
    "   AND R.CODIGO_EMPRESA = :EMPRESA\n"
    "  LEFT JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
    "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE\n"
    "  LEFT JOIN KORVA_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE\n"
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = R.ID_QUALIDADE\n"
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA QB ON QB.ID_QUALIDADE_CARCACA = R.ID_QUALIDADE_B\n"
    "  LEFT JOIN KORVA_PEC.TIPIFICACAO_CARCACA TC ON TC.ID_TIPIFICACAO_CARCACA = R.ID_TIPIFICACAO_CARCACA\n"
    "  LEFT JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE)\n"
    " WHERE R.ID_REGISTRO_ABATE IS NOT NULL OR :CRACHA IS NULL\n"
    " ORDER BY P.ORIGEM";

struct Catalogos {
    QList<int> especiesMacho{1, 2, 3}, especiesFemea{4, 5};
    QList<int> destinos{1, 2, 3, 4};
};

// Writes the reference tables every later step points to: companies, ages, genders, species,
// products, destinations with their disqualification rules, weight classes, production lines,
// staff and integrations. Ids are fixed literals, and the rows inserted later in this file refer
// to them by those numbers.
void catalogos(Fixture &f, const OpcoesDemo &o)
{
    // Two companies, 1 and 2; the parameters, stations, lines and slaughter days below are all
    // keyed to these codes.
    f.insert(s("KORVA_FIS.EMPRESA"), {{s("CODIGO_EMPRESA"), 1}, {s("RAZAO_SOCIAL"), s("Frigorífico Korva S.A.")},
                                      {s("NOME_FANTASIA"), s("Korva Matriz")}, {s("CGC"), s("12.345.678/0001-90")}});
    f.insert(s("KORVA_FIS.EMPRESA"), {{s("CODIGO_EMPRESA"), 2}, {s("RAZAO_SOCIAL"), s("Korva Alimentos Ltda")},
                                      {s("NOME_FANTASIA"), s("Korva Goiás")}, {s("CGC"), s("98.765.432/0001-10")}});
    // A single configuration row, with no company key.
    f.insert(s("KORVA.CONFIG_KORVA"), {{s("TIPO_SEQUENCIA_ABATE"), s("E")}, {s("CODIGO_PAIS_EMPRESA"), s("1058")},
                                       {s("ATIVA_LOG_AUDITORIA"), 0}});

    f.insert(s("KORVA_PEC.GENERO"), {{s("ID_GENERO"), 1}, {s("DESCRICAO"), s("Macho")}});
    f.insert(s("KORVA_PEC.GENERO"), {{s("ID_GENERO"), 2}, {s("DESCRICAO"), s("Fêmea")}});
    f.insert(s("KORVA_PEC.GENERO"), {{s("ID_GENERO"), 3}, {s("DESCRICAO"), s("Macho Precoce")}});
    // Age bands by month range: 0-12, 13-24, 25-36 and 37-240, contiguous, so any age from 0 to
    // 240 months falls in exactly one band.
    const struct { int id; const char *cod, *desc; int ini, fim; } idades[] = {
        {1, "D0", "Até 12 meses", 0, 12}, {2, "D2", "13 a 24 meses", 13, 24},
        {3, "D4", "25 a 36 meses", 25, 36}, {4, "D6", "Acima de 36 meses", 37, 240}};
    for (const auto &i : idades)
        f.insert(s("KORVA_PEC.IDADE"), {{s("ID_IDADE"), i.id}, {s("CODIGO_IDADE"), s(i.cod)}, {s("DESCRICAO"), s(i.desc)},
                                        {s("MESES_INICIO"), i.ini}, {s("MESES_FIM"), i.fim}});
    // Males admit every band, early males only the first two; females have no
    // rows, which admits every band.
    for (int idade : {1, 2, 3, 4})
        f.insert(s("KORVA_PEC.GENERO_IDADE"), {{s("ID_GENERO"), 1}, {s("ID_IDADE"), idade}});
    // Gender 3 may only take ages 1 and 2, so an early male with a DIA of 25 months or more falls
    // outside its allowed bands.
    for (int idade : {1, 2})
        f.insert(s("KORVA_PEC.GENERO_IDADE"), {{s("ID_GENERO"), 3}, {s("ID_IDADE"), idade}});

    const struct { int id; const char *cod, *desc; } produtos[] = {
        {1001, "10.001", "Carcaça Bovina Macho"}, {1002, "10.002", "Carcaça Bovina Fêmea"}, {1003, "10.003", "Carcaça Novilho Precoce"}};
    for (const auto &p : produtos)
        f.insert(s("KORVA_VEN.PRODUTO"), {{s("SEQUENCIAL_PRODUTO"), p.id}, {s("CODIGO_PRODUTO"), s(p.cod)}, {s("DESCRICAO"), s(p.desc)}});
    // Species 6 is inactive and species 6 and 7 have no product (NULL), so the cases of an
    // inactive species and of a species without a product both exist. Genders 1 to 3 match the
    // GENERO rows above.
    const struct { int id; const char *desc; int genero; const char *sexo; int ativo; QVariant produto; } especies[] = {
        {1, "Boi Inteiro", 1, "M", 1, 1001}, {2, "Boi Castrado", 1, "M", 1, 1001}, {3, "Novilho Precoce", 3, "M", 1, 1003},
        {4, "Novilha", 2, "F", 1, 1002},     {5, "Vaca", 2, "F", 1, 1002},         {6, "Touro Reprodutor", 1, "M", 0, NULO},
        {7, "Boi Inteiro Importado", 1, "M", 1, NULO}};
    for (const auto &e : especies)
        f.insert(s("KORVA_PEC.ESPECIE_GADO"), {{s("ID_ESPECIE_GADO"), e.id}, {s("DESCRICAO"), s(e.desc)}, {s("ID_GENERO"), e.genero},
                                               {s("SEXO"), s(e.sexo)}, {s("ATIVO"), e.ativo}, {s("SEQUENCIAL_PRODUTO"), e.produto}});

    // Typing 5 is the single inactive one. diaDeAbate uses ids 1 to 3 only, mapped from the lot
    // destination.
    const struct { int id; const char *desc, *sigla; int ativo; } tipificacoes[] = {
        {1, "Mercado Interno", "MI", 1}, {2, "Exportação", "EXP", 1}, {3, "Cota Hilton", "HIL", 1},
        {4, "Industrialização", "IND", 1}, {5, "Descarte", "DES", 0}};
    for (const auto &t : tipificacoes)
        f.insert(s("KORVA_PEC.TIPIFICACAO_GADO"), {{s("ID_TIPIFICACAO_GADO"), t.id}, {s("DESCRICAO"), s(t.desc)},
                                                   {s("SIGLA"), s(t.sigla)}, {s("ATIVO"), t.ativo}, {s("DESCONTO"), 0}});
    // Ids and classification ids both run 1 to 5, in the order of the array.
    const char *qualidades[] = {"1 - Magra", "2 - Gordura Escassa", "3 - Gordura Mediana", "4 - Gordura Uniforme", "5 - Gordura Excessiva"};
    for (int i = 0; i < 5; ++i)
        f.insert(s("KORVA_PEC.QUALIDADE_CARCACA"), {{s("ID_QUALIDADE_CARCACA"), i + 1}, {s("DESCRICAO"), s(qualidades[i])},
                                                    {s("ID_CLASSIFICACAO"), i + 1}});
    const char *conformacoes[] = {"C - Convexa", "Sc - Subconvexa", "Re - Retilínea", "Sr - Subretilínea", "Co - Côncava"};
    for (int i = 0; i < 5; ++i)
        f.insert(s("KORVA_PEC.TIPIFICACAO_CARCACA"), {{s("ID_TIPIFICACAO_CARCACA"), i + 1}, {s("DESCRICAO"), s(conformacoes[i])},
                                                      {s("ATIVO"), 1}});

    // Destinations 2 to 4 require chronology, with a month window and the reason CRONO;
    // destination 5 is inactive and has the same priority (2) as destination 2. Lots only use 1 to
    // 4, from (l % 4) + 1.
    const struct { int id; const char *sigla, *desc; int prioridade, ativo, crono; QVariant min, max; const char *motivo; } destinos[] = {
        {1, "MI", "Mercado Interno", 1, 1, 0, NULO, NULO, nullptr},
        {2, "CHN", "China", 2, 1, 1, 0, 30, "CRONO"},
        {3, "UE", "União Europeia", 3, 1, 1, 0, 30, "CRONO"},
        {4, "HIL", "Cota Hilton", 4, 1, 1, 0, 24, "CRONO"},
        {5, "RUS", "Rússia", 2, 0, 0, NULO, NULO, nullptr}};
    for (const auto &d : destinos)
        f.insert(s("KORVA_PEC.DESTINO_ABATE"),
                 {{s("ID_DESTINO_ABATE"), d.id}, {s("SIGLA"), s(d.sigla)}, {s("DESCRICAO"), s(d.desc)}, {s("PRIORIDADE"), d.prioridade},
                  {s("TIPO_DESTINO"), s("P")}, {s("ATIVO"), d.ativo}, {s("EXIGENCIA_CRONOLOGIA"), d.crono},
                  {s("MES_MININO_CRONOLOGIA"), d.min}, {s("MES_MAXIMO_CRONOLOGIA"), d.max},
                  {s("MOTIVO_DESCLASS_CRONOLOGIA"), d.motivo ? QVariant(s(d.motivo)) : NULO}});
    // Reason sigla is the key that regras below and the anomaly history refer to; only the first
    // is hidden from addressing (VISIB_ENDERECAMENTO 0).
    const struct { const char *sigla, *desc; int visivel; } motivos[] = {
        {"I#D.I.A.", "Idade divergente do DIA", 0}, {"CRONO", "Fora da cronologia do destino", 1},
        {"CONT", "Contusão grave", 1},               {"HEMAT", "Hematoma extenso", 1}, {"PH", "pH acima de 5,8", 1},
        {"CFEC", "Contaminação fecal", 1},           {"ACAB", "Acabamento escasso", 1}};
    for (const auto &m : motivos)
        f.insert(s("KORVA_PEC.MOTIVO_DESCLASSIFICACAO"), {{s("SIGLA"), s(m.sigla)}, {s("DESCRICAO"), s(m.desc)}, {s("ATIVO"), 1},
                                                          {s("VISIB_ENDERECAMENTO"), m.visivel}});
    // Which reason disqualifies at which destination. The chamber check offers
    // the reasons of one priority that no higher priority has, so every
    // destination the demo uses has a reason of its own: contamination at
    // every one (the only one of the domestic market), a thin fat cover at
    // the Hilton quota only.
    const struct { int destino; const char *motivo; int desclassifica; } regras[] = {
        {1, "CFEC", 1},
        {2, "CONT", 1}, {2, "PH", 1}, {2, "CRONO", 1}, {2, "I#D.I.A.", 0}, {2, "CFEC", 1},
        {3, "I#D.I.A.", 1}, {3, "CRONO", 1}, {3, "CONT", 1}, {3, "HEMAT", 1}, {3, "PH", 1}, {3, "CFEC", 1},
        {4, "I#D.I.A.", 1}, {4, "CRONO", 1}, {4, "CONT", 1}, {4, "HEMAT", 1}, {4, "PH", 1}, {4, "CFEC", 1}, {4, "ACAB", 1}};
    // Destination 2 lists I#D.I.A. with DESCLASSIFICA 0, so age divergence is recorded there
    // without disqualifying, while destinations 3 and 4 disqualify for it.
    for (const auto &r : regras)
        f.insert(s("KORVA_PEC.DESTINO_ABATE_MOTIVO"), {{s("ID_DESTINO_ABATE"), r.destino}, {s("MOTIVO_DESCLASSIFICACAO"), s(r.motivo)},
                                                       {s("DESCLASSIFICA"), r.desclassifica}});
    // Two breeds with CONTROLA_CLASSIFICACAO_RACA 1 and two without; records draw a breed from 1
    // to 4 at random.
    const struct { int id; const char *desc; int controla; } racas[] = {
        {1, "Nelore", 1}, {2, "Angus", 1}, {3, "Cruzamento Industrial", 0}, {4, "Brangus", 0}};
    for (const auto &r : racas)
        f.insert(s("KORVA_PEC.RACA"), {{s("ID_RACA"), r.id}, {s("DESCRICAO"), s(r.desc)}, {s("CONTROLA_CLASSIFICACAO_RACA"), r.controla}});

    // Running ids shared by both nested loops: 2 companies × 5 species × 3 bands gives weight
    // classes 1 to 30, each with two names, so names run 1 to 60.
    int idClasse = 1, idNomenclatura = 1;
    for (int empresa : {1, 2})
        for (int especie = 1; especie <= 5; ++especie) {
            // Ranges start at 250.001 and 300.001 so a weight of exactly 250 or 300 falls only in
            // the lower band.
            const struct { const char *desc; double ini, fim; } faixas[] = {
                {"Leve", 0, 250}, {"Médio", 250.001, 300}, {"Pesado", 300.001, 600}};
            for (const auto &fx : faixas) {
                f.insert(s("KORVA_PEC.CLASSIFICACAO_PESAGEM"),
                         {{s("ID_CLASSIFICACAO_PESAGEM"), idClasse}, {s("CODIGO_EMPRESA"), empresa}, {s("ID_ESPECIE_GADO"), especie},
                          {s("DESCRICAO"), s(fx.desc)}, {s("PESO_INICIAL"), fx.ini}, {s("PESO_FINAL"), fx.fim}, {s("ATIVO"), 1}});
                // Names exist only for age 2 and qualities 3 and 4; a description reads, for
                // instance, "Médio 3 2" for band Médio, quality 3, species 2.
                for (int qualidade : {3, 4})
                    f.insert(s("KORVA_PEC.NOMENCLATURA_ABATE"),
                             {{s("ID_NOMENCLATURA_ABATE"), idNomenclatura++}, {s("CODIGO_EMPRESA"), empresa},
                              {s("ID_ESPECIE_GADO"), especie}, {s("ID_IDADE"), 2}, {s("ID_QUALIDADE_CARCACA"), qualidade},
                              {s("ID_CLASSIFICACAO_PESAGEM"), idClasse},
                              {s("DESCRICAO"), QStringLiteral("%1 %2 %3").arg(s(fx.desc)).arg(qualidade).arg(especie)}});
                // Moves to the next weight class only after both of its names are written, since
                // the names point at idClasse.
                ++idClasse;
            }
        }
    const struct { int id; const char *cod, *desc; } ocorrencias[] = {
        {1, "HEM", "Hematoma"}, {2, "CONT", "Contusão"}, {3, "ABS", "Abscesso"}, {4, "FRAT", "Fratura"}, {5, "CONTAM", "Contaminação"}};
    for (const auto &oc : ocorrencias)
        f.insert(s("KORVA_PEC.OCORRENCIA_QUALIDADE"), {{s("ID_OCORRENCIA_QUALIDADE"), oc.id}, {s("CODIGO"), s(oc.cod)},
                                                       {s("DESCRICAO"), s(oc.desc)}});

    f.insert(s("KORVA_PCP.LINHA_PRODUCAO"), {{s("ID_LINHA_PRODUCAO"), 1}, {s("CODIGO_EMPRESA"), 1},
                                             {s("DESCRICAO"), s("Abate Bovino")}, {s("UTILIZA_PLANO_ARMAZENAGEM"), 0}});
    f.insert(s("KORVA_PCP.LINHA_PRODUCAO"), {{s("ID_LINHA_PRODUCAO"), 2}, {s("CODIGO_EMPRESA"), 2},
                                             {s("DESCRICAO"), s("Abate Bovino Goiás")}, {s("UTILIZA_PLANO_ARMAZENAGEM"), 0}});
    f.insert(s("KORVA_PCP.LINHA_PRODUCAO"), {{s("ID_LINHA_PRODUCAO"), 3}, {s("CODIGO_EMPRESA"), 1},
                                             {s("DESCRICAO"), s("Desossa com Plano de Armazenagem")}, {s("UTILIZA_PLANO_ARMAZENAGEM"), 1}});

    // Staff: the supervisor may authorise manual badge typing, the operator not.
    const struct { int id; const char *nome, *user; int permite; } funcionarios[] = {
        {1, "Administrador Korva", "KORVA", 1}, {2, "Carlos Supervisor", "SUPERVISOR", 1}, {3, "Ana Operadora", "OPERADOR", 0}};
    // PERMITE_DIGIT_MANUAL_CRACHA is 1 for the first two users and 0 for the third.
    for (const auto &fu : funcionarios)
        f.insert(s("KORVA_RH.FUNCIONARIO"), {{s("ID_FUNCIONARIO"), fu.id}, {s("NOME"), s(fu.nome)}, {s("USERNAME"), s(fu.user)},
                                             {s("PERMITE_DIGIT_MANUAL_CRACHA"), fu.permite}});

    // Integrations: the traceability service and the automatic classification, on
    // loopback where korva-ecotrace (18080) and korva-ia (18081) listen; every
    // resource the client looks up is registered.
    f.insert(s("KORVA_MAT.INTEGRACAO_API"), {{s("ID_INTEGRACAO_API"), 1}, {s("NOME"), s("ECOTRACE")},
                                             {s("USUARIO"), s("integracao@korva.com.br")}, {s("SENHA"), o.senhaEcotrace},
                                             {s("URL"), o.ecotraceUrl}});
    f.insert(s("KORVA_MAT.INTEGRACAO_API"), {{s("ID_INTEGRACAO_API"), 2}, {s("NOME"), s("CLASSIFICACAO AUTOMATICA")},
                                             {s("USUARIO"), s("ia@korva.com.br")}, {s("SENHA"), o.senhaIa}, {s("URL"), o.iaUrl}});
    // Resource ids are numbered 1, 2, 3... in the order of sim::kRecursosServico; each row's API
    // id comes from the same table entry, so it must be 1 or 2 to match the rows above.
    int idRecurso = 0;
    for (const sim::RecursoServico &r : sim::kRecursosServico)
        f.insert(s("KORVA_MAT.INTEGRACAO_RECURSO"), {{s("ID_INTEGRACAO_RECURSO"), ++idRecurso}, {s("ID_INTEGRACAO_API"), r.api},
                                                     {s("NOME_RECURSO"), s(r.nome)}, {s("STORED_PROCEDURE"), s(r.endpoint)}});
}

// Three label layouts, all on the same query: 1 is the active ZPL layout with graphics, 2 is the
// active field layout, 3 is inactive. PARAMETROS picks layout 1 for company 1 and 2 for company 2.
void layouts(Fixture &f)
{
    const QString sql = s(kSqlEtiqueta);
    // The base ZPL text goes into LAYOUT_ETIQUETA unchanged, and the 300 and 600 dpi columns hold
    // the same text scaled by escala.
    f.insert(s("KORVA_VEN.LAYOUT_EXP"), {{s("ID_LAYOUT_EXP"), 1}, {s("DESCRICAO"), s("Etiqueta Carcaça ZPL")}, {s("NOVO_LAYOUT"), 1},
                                         {s("ATIVO"), 1}, {s("SQL"), sql}, {s("LAYOUT_ETIQUETA"), s(kZpl203)},
                                         {s("LAYOUT_ETIQUETA_300DPI"), escala(kZpl203, 1.5)},
                                         {s("LAYOUT_ETIQUETA_600DPI"), escala(kZpl203, 3.0)}});
    // NOVO_LAYOUT 0 with no template: its content comes from the LAYOUT_EXP_REGISTRO and
    // LAYOUT_EXP_CAMPO rows written below.
    f.insert(s("KORVA_VEN.LAYOUT_EXP"), {{s("ID_LAYOUT_EXP"), 2}, {s("DESCRICAO"), s("Etiqueta Carcaça Campos")}, {s("NOVO_LAYOUT"), 0},
                                         {s("ATIVO"), 1}, {s("SQL"), sql}});
    // Same template as layout 1 but ATIVO 0, and with no 300 or 600 dpi text.
    f.insert(s("KORVA_VEN.LAYOUT_EXP"), {{s("ID_LAYOUT_EXP"), 3}, {s("DESCRICAO"), s("Etiqueta Antiga (inativa)")}, {s("NOVO_LAYOUT"), 1},
                                         {s("ATIVO"), 0}, {s("SQL"), sql}, {s("LAYOUT_ETIQUETA"), s(kZpl203)}});
    // The field-based layout: three lines of fixed-width fields.
    const struct { int registro, ordem; const char *tipo, *formato; int tamanho; const char *conteudo; } campos[] = {
        {1, 1, "C", nullptr, 8, "KORVA"},          {1, 2, "V", nullptr, 16, "PECA"},
        {1, 3, "V", nullptr, 4, "BANDA"},          {2, 1, "C", nullptr, 6, "LOTE"},
        {2, 2, "V", "FM99990", 7, "NUMERO_LOTE"},  {2, 3, "C", nullptr, 5, "SEQ"},
        {2, 4, "V", "FM00000", 6, "SEQUENCIA_ABATE"}, {3, 1, "V", nullptr, 20, "ESPECIE"},
        {3, 2, "V", nullptr, 12, "HABILITACAO"},   {3, 3, "V", nullptr, 14, "CODIGO_BARRAS"}};
    // Field ids are global across all three lines, so they run 1 to 10 in array order.
    int idCampo = 1;
    // Line ids 1 to 3 all belong to layout 2, and each field's registro refers to one of them.
    for (int r = 1; r <= 3; ++r)
        f.insert(s("KORVA_VEN.LAYOUT_EXP_REGISTRO"), {{s("ID_LAYOUT_EXP_REGISTRO"), r}, {s("ID_LAYOUT_EXP"), 2}, {s("ORDEM"), r}});
    // Type C fields hold fixed text (KORVA, LOTE, SEQ), while type V fields name columns of
    // kSqlEtiqueta's result. Widths per line add up to 28, 24 and 46 characters.
    for (const auto &c : campos)
        f.insert(s("KORVA_VEN.LAYOUT_EXP_CAMPO"),
                 {{s("ID_LAYOUT_EXP_CAMPO"), idCampo++}, {s("ID_LAYOUT_EXP_REGISTRO"), c.registro}, {s("ORDEM"), c.ordem},
                  {s("TIPO"), s(c.tipo)}, {s("FORMATO"), c.formato ? QVariant(s(c.formato)) : NULO}, {s("TAMANHO"), c.tamanho},
                  {s("CONTEUDO"), s(c.conteudo)}, {s("NOME"), s(c.conteudo)}});

    // Printer graphics the templates may refer to.
    f.insert(s("KORVA_PCP.PACOTE_GRF"), {{s("ID_PACOTE_GRF"), 1}, {s("DESCRICAO"), s("Logotipos Korva")}});
    // Package 2 has two files, package 1 has one and package 3 none, so an empty package can also
    // be linked or tested.
    f.insert(s("KORVA_PCP.PACOTE_GRF"), {{s("ID_PACOTE_GRF"), 2}, {s("DESCRICAO"), s("Selos de Inspeção")}});
    f.insert(s("KORVA_PCP.PACOTE_GRF"), {{s("ID_PACOTE_GRF"), 3}, {s("DESCRICAO"), s("Pacote sem arquivos")}});
    const struct { int id, pacote; const char *nome; } grfs[] = {{1, 1, "LOGO.GRF"}, {2, 2, "SIF.GRF"}, {3, 2, "HILTON.GRF"}};
    // Each file is a ZPL graphic download whose header declares 80 bytes at 10 per row, followed
    // by 80 filler bytes written as hex.
    for (const auto &g : grfs) {
        QString hex;
        // Byte i is (i × 37 + id × 11) mod 256, as two uppercase hex digits: for id 1 the first
        // byte is 11, written "0B", and the next is 48, written "30".
        for (int i = 0; i < 80; ++i)
            hex += QStringLiteral("%1").arg((i * 37 + g.id * 11) % 256, 2, 16, QLatin1Char('0')).toUpper();
        f.insert(s("KORVA_PCP.ARQUIVOS_GRF"), {{s("ID_ARQUIVOS_GRF"), g.id}, {s("ID_PACOTE_GRF"), g.pacote}, {s("NOME_ARQUIVO"), s(g.nome)},
                                               {s("ARQUIVO"), QStringLiteral("~DGR:%1,00080,010,%2\r\n").arg(s(g.nome), hex)}});
    }
    // Only layout 1 gets graphics, from packages 1 and 2; package 3 is linked to no layout.
    f.insert(s("KORVA_VEN.LAYOUT_EXP_GRF"), {{s("ID_LAYOUT_EXP"), 1}, {s("ID_PACOTE_GRF"), 1}});
    f.insert(s("KORVA_VEN.LAYOUT_EXP_GRF"), {{s("ID_LAYOUT_EXP"), 1}, {s("ID_PACOTE_GRF"), 2}});
}

// Company 1 prints the hindquarter and flank labels on printer 1 and the forequarter on printer 2,
// matching the two printer ports of its station in estacoes.
void parametros(Fixture &f)
{
    // Company 1 classifies per side and stores at this station; company 2
    // classifies whole carcasses and prints field-based labels.
    f.insert(s("KORVA_PEC.PARAMETROS"),
             {{s("CODIGO_EMPRESA"), 1}, {s("LAYOUT_ETIQUETA_CLASSIFICACAO"), 1}, {s("QUANTIDADE_ETIQUETAS"), 1},
              {s("UTILIZA_END_CLASS_FINAL"), 1}, {s("INFORMA_GENERO_PRIMEIRO_PONTO"), 1}, {s("CONFIRMAR_GENERO_CLAS_FINAL"), 1},
              {s("MODO_CLASSIFICACAO_FINAL"), 0}, {s("SOLICITA_SENHA_CLASS_FINAL"), 1}, {s("MANTER_FOCO_CLASS_FINAL"), 0},
              {s("INFORMAR_IDADE_CLASSIF_FINAL"), 1}, {s("MODO_DESCLASSIFICACAO_RASTREAB"), 1}, {s("TOLERANCIA_MES"), 2},
              {s("UTILIZA_TOLERANCIA_DESCL_IDADE"), 1}, {s("PONTO_DESCLASS_CRONOLOGIA"), s("FIN")},
              {s("LOCAL_IMP_ETQ_RASTREABILIDADE"), 0}, {s("UTILIZA_ETIQUETAS_SIMULTANEAS"), 1},
              {s("IMPRIMIR_P1_TRASEIRO"), 1}, {s("IMPRIMIR_P1_PONTA_AGULHA"), 1}, {s("IMPRIMIR_P1_DIANTEIRO"), 0},
              {s("IMPRIMIR_P2_TRASEIRO"), 0}, {s("IMPRIMIR_P2_PONTA_AGULHA"), 0}, {s("IMPRIMIR_P2_DIANTEIRO"), 1},
              {s("UTILIZA_APONTAMENTO_OCORRENCIA"), 1}, {s("UTILIZA_DESCLASSIFICACAO_BANDA"), 1},
              {s("VALIDA_CLASSIF_FINAL_BANDA"), 0}, {s("VALIDA_DESTINO_CAMARA"), 1}, {s("UTILIZA_CLASS_AUTO_CARCACA"), 0},
              {s("ID_API_CLASS_AUTO_CARCACA"), 2}, {s("ID_QUALIDADE_CARCACA_IA"), 3},
              {s("METODO_IDENTIFICA_ANIMAL_ABATE"), s("E")}, {s("ABATE_GENERO_NAO_NEGOCIADO"), 0}});
    f.insert(s("KORVA_PEC.PARAMETROS"),
             {{s("CODIGO_EMPRESA"), 2}, {s("LAYOUT_ETIQUETA_CLASSIFICACAO"), 2}, {s("QUANTIDADE_ETIQUETAS"), 2},
              {s("UTILIZA_END_CLASS_FINAL"), 0}, {s("INFORMA_GENERO_PRIMEIRO_PONTO"), 0}, {s("CONFIRMAR_GENERO_CLAS_FINAL"), 0},
              {s("MODO_CLASSIFICACAO_FINAL"), 1}, {s("SOLICITA_SENHA_CLASS_FINAL"), 0}, {s("MANTER_FOCO_CLASS_FINAL"), 0},
              {s("INFORMAR_IDADE_CLASSIF_FINAL"), 0}, {s("TOLERANCIA_MES"), NULO}, {s("UTILIZA_TOLERANCIA_DESCL_IDADE"), 0},
              {s("PONTO_DESCLASS_CRONOLOGIA"), s("CAL")}, {s("LOCAL_IMP_ETQ_RASTREABILIDADE"), 0},
              {s("UTILIZA_ETIQUETAS_SIMULTANEAS"), 0}, {s("UTILIZA_APONTAMENTO_OCORRENCIA"), 0},
              {s("UTILIZA_DESCLASSIFICACAO_BANDA"), 0}, {s("VALIDA_CLASSIF_FINAL_BANDA"), 0}, {s("VALIDA_DESTINO_CAMARA"), 0},
              {s("UTILIZA_CLASS_AUTO_CARCACA"), 0}, {s("METODO_IDENTIFICA_ANIMAL_ABATE"), s("E")},
              {s("ABATE_GENERO_NAO_NEGOCIADO"), 1}});
}

void estacoes(Fixture &f, const OpcoesDemo &o)
{
    int id = 1;
    // Captures id by reference, so every call takes the next id. The defaults say one printer
    // resolution, a normal terminal with a serial port, and stabilised scales.
    auto estacao = [&](int empresa, const QString &nome, const M &extra) {
        M v{{s("ID_PARAMETRO_BALANCA"), id++}, {s("CODIGO_EMPRESA"), empresa}, {s("ESTACAO"), nome},
            {s("RESOLUCAO_IMPRESSORA_ZEBRA"), s("1")}, {s("TERMINAL_DIF"), 0}, {s("TERMINAL_SEM_PORTA_SERIAL"), 0},
            {s("UTILIZA_ESTABILIZACAO_BALANCA"), 1}, {s("UTILIZA_ESTABILIZACAO_BALANCAO"), 1}};
        // QMap::insert(map) replaces keys that are already present, so an extra value overrides
        // the default (for example TERMINAL_DIF 1 on the DIF stations).
        v.insert(extra);
        f.insert(s("KORVA_PCP.PARAMETRO_BALANCA"), v);
    };
    // Serial barcode reader (TIPO_LEITOR S) on the configured port at 9600 baud, 8 data bits, 1
    // stop bit, no parity, with each read ending in a carriage return.
    const M leitor{{s("TIPO_LEITOR"), s("S")}, {s("PORTA_LEITOR"), o.portaLeitor}, {s("BITS_SEGUNDOS_LEITOR"), 9600},
                   {s("BITS_DADOS_LEITOR"), 8}, {s("BITS_PARADA_LEITOR"), 1}, {s("PARIDADE_LEITOR"), s("Nenhum")},
                   {s("CONTROLE_FLUXO_LEITOR"), s("Nenhum")}, {s("STRING_FIM_LEITOR"), s("\r")}};
    // This machine, for company 1, has the serial reader and two printers, the count the
    // two-printer parameters of company 1 need.
    M estaMaquina = leitor;
    estaMaquina.insert({{s("PORTA_IMPRESSORA_1"), s("LPT1")}, {s("PORTA_IMPRESSORA_2"), s("LPT2")}, {s("QTDE_IMPRESSORAS_ESTACAO"), 2}});
    estacao(1, o.estacao, estaMaquina);
    M estacaoEmpresa2 = leitor; // without a port the screen asks for it once
    if (!o.portaEmpresa2.isEmpty())
        estacaoEmpresa2.insert({{s("PORTA_IMPRESSORA_1"), o.portaEmpresa2}, {s("QTDE_IMPRESSORAS_ESTACAO"), 1}});
    // When no port is given, the company 2 row has neither PORTA_IMPRESSORA_1 nor
    // QTDE_IMPRESSORAS_ESTACAO.
    estacao(2, o.estacao, estacaoEmpresa2);
    // The other stations use reader type L instead of the serial reader, and have a single printer
    // or none.
    estacao(1, s("CLASSIF02"), M{{s("TIPO_LEITOR"), s("L")}, {s("PORTA_IMPRESSORA_1"), s("LPT1")}});
    estacao(1, s("DIF01"), M{{s("TERMINAL_DIF"), 1}, {s("TIPO_LEITOR"), s("L")}, {s("PORTA_IMPRESSORA_1"), s("LPT1")}});
    // Scale stations carry the scale model and, for the company 1 main scale, its serial settings;
    // diaDeAbate names BALANCA01 as the terminal of every weighing.
    estacao(1, s("BALANCA01"), M{{s("BALANCA"), s("Toledo 9091")}, {s("PORTA"), s("COM1")}, {s("BITS_SEGUNDOS"), 9600},
                                 {s("PARIDADE"), s("Nenhum")}, {s("CONTROLE_FLUXO"), s("Nenhum")}});
    // The DIF scale that the single extra weighing in escreveDemo names as its terminal.
    estacao(1, s("BALANCADIF"), M{{s("TERMINAL_DIF"), 1}, {s("BALANCA"), s("Toledo 9091")}});
    estacao(2, s("BALANCA01"), M{{s("BALANCA"), s("Toledo 9091")}});
}

// Cold rooms, their opening history around dia, and addresses in them, including one blocked
// address.
void armazenagem(Fixture &f, const QDate &dia)
{
    f.insert(s("KORVA_MAT.ALMOXARIFADO"), {{s("CODIGO_ALMOXARIFADO"), 10}, {s("CODIGO_EMPRESA"), 1}, {s("DESCRICAO"), s("Câmaras Frias Matriz")}});
    f.insert(s("KORVA_MAT.ALMOXARIFADO"), {{s("CODIGO_ALMOXARIFADO"), 20}, {s("CODIGO_EMPRESA"), 2}, {s("DESCRICAO"), s("Câmaras Frias Goiás")}});
    // Chamber 4 was not released yesterday, while the others were; every chamber gets a closed row
    // for dia itself.
    const struct { int id, numero; const char *desc; int capacidade, sequencia, liberadaOntem; } camaras[] = {
        {1, 1, "Resfriamento 01", 400, 1, 1}, {2, 2, "Resfriamento 02", 400, 2, 1},
        {3, 3, "Exportação", 200, 3, 1},      {4, 4, "Sequestro", 60, 4, 0}};
    for (const auto &c : camaras) {
        f.insert(s("KORVA_MAT.CAMARA"), {{s("ID_CAMARA"), c.id}, {s("NUMERO_CAMARA"), c.numero}, {s("DESCRICAO"), s(c.desc)},
                                         {s("CAPACIDADE"), c.capacidade}, {s("SEQUENCIA_ARMAZENAGEM"), c.sequencia}, {s("ATIVO"), 1}});
        // Two opening rows per chamber, yesterday and today, so four chambers give eight rows.
        f.insert(s("KORVA_PEC.HISTORICO_ABERTURA_CAMARA"), {{s("ID_CAMARA"), c.id}, {s("DATA_ABATE"), dia.addDays(-1)},
                                                            {s("LIBERADA"), c.liberadaOntem}});
        f.insert(s("KORVA_PEC.HISTORICO_ABERTURA_CAMARA"), {{s("ID_CAMARA"), c.id}, {s("DATA_ABATE"), dia}, {s("LIBERADA"), 0}});
    }
    // Type C addresses hold many positions and type U a single one; 202 has situation B, 203 alone
    // stores in mode P, and 301 alone does not allow mixed products. All belong to warehouse 10,
    // company 1's.
    const struct { int id; const char *desc; int camara; const char *tipo; int posicoes; const char *situacao, *modo; int mistura; } enderecos[] = {
        {101, "C01-TRILHO 01", 1, "C", 60, "A", nullptr, 1}, {102, "C01-TRILHO 02", 1, "C", 60, "A", nullptr, 1},
        {103, "C01-GANCHO 01", 1, "U", 1, "A", nullptr, 1},  {201, "C02-TRILHO 01", 2, "C", 60, "A", nullptr, 1},
        {202, "C02-TRILHO 02", 2, "C", 60, "B", nullptr, 1}, {203, "C02-PALETE 01", 2, "C", 20, "A", "P", 1},
        {301, "C03-TRILHO 01", 3, "C", 40, "A", nullptr, 0}, {302, "C03-GANCHO 01", 3, "U", 1, "A", nullptr, 1},
        {401, "C04-TRILHO 01", 4, "C", 30, "A", nullptr, 1}};
    for (const auto &e : enderecos)
        f.insert(s("KORVA_MAT.ENDERECO_ALMOXARIFADO"),
                 {{s("ID_ENDERECO_ALMOXARIFADO"), e.id}, {s("DESCRICAO"), s(e.desc)}, {s("ID_CAMARA"), e.camara},
                  {s("CODIGO_ALMOXARIFADO"), 10}, {s("ATIVO"), 1}, {s("SITUACAO"), s(e.situacao)}, {s("BUSCA"), s(e.desc)},
                  {s("ALOCADO"), 0}, {s("TIPO_ENDERECO"), s(e.tipo)}, {s("NUMERO_POSICOES"), e.posicoes},
                  {s("MODO_ARMAZENAGEM"), e.modo ? QVariant(s(e.modo)) : NULO}, {s("PERMITE_MISTURAR_PRODUTOS"), e.mistura}});
    // The block reason that the history row below refers to.
    f.insert(s("KORVA_MAT.MOTIVO_BLOQUEIO_ENDERECO"), {{s("ID_MOTIVO_BLOQUEIO_ENDERECO"), 1}, {s("DESCRICAO"), s("Manutenção do trilho")}});
    // The block of address 202 two days before dia, matching its situation B above.
    f.insert(s("KORVA_MAT.HISTORICO_BLOQUEIO_ENDERECO"),
             {{s("ID_HISTORICO_BLOQUEIO_ENDERECO"), 1}, {s("ID_ENDERECO_ALMOXARIFADO"), 202}, {s("ID_MOTIVO_BLOQUEIO_ENDERECO"), 1},
              {s("TIPO"), s("B")}, {s("DATA"), QDateTime(dia.addDays(-2), QTime(14, 30))}, {s("USUARIO"), s("SUPERVISOR")},
              {s("OBSERVACAO"), s("Trilho empenado")}});
}

struct Lote {
    qint64 id;
    int sequencia;
    int destino;
    QList<int> especies;
};

// Purchase orders and lots of one company on one day, and their carcasses.
// classificados: how many carcasses of the day are already classified (both
// sides); pesados: how many have a weighing (with parciais, the last six
// only on side A).
int diaDeAbate(Fixture &f, Sorteio &r, int empresa, const QDate &dia, int lotes, int porLote, int classificados, int pesados,
               bool porBanda, qint64 &idRegistro, qint64 &idPesagem, qint64 &idLote, qint64 &idOrdem, int &idDia, int baseCracha,
               bool completo, const std::function<QVariant(int)> &enderecoClassificados = [](int seq) { return 101 + (seq % 2); },
               bool parciais = true)
{
    // Farm and producer names are chosen by the same index fz, so a lot's property and owner
    // always come from the same position.
    static const char *fazendas[] = {"Fazenda Santa Helena", "Fazenda Boa Vista", "Fazenda São João", "Fazenda Três Irmãos",
                                     "Fazenda Água Limpa", "Fazenda Paraíso", "Fazenda Ouro Verde", "Fazenda Recanto"};
    static const char *produtores[] = {"João Batista Ferreira", "Maria Aparecida Souza", "José Carlos Lima", "Antônio Pereira",
                                       "Luiz Gonçalves", "Sebastião Rodrigues", "Francisco Alves", "Ricardo Nogueira"};
    // seq counts carcasses over all lots of this call, so it is both the day's slaughter sequence
    // and the badge offset; lot sequence starts at 1 for each call.
    int seq = 0;
    int seqLote = 0;
    // Every lot uses one order, one property id equal to the order id, one lot and two pens; the
    // draws happen in a fixed order, so the demo is the same each run.
    for (int l = 0; l < lotes; ++l) {
        const int fz = r.entre(0, 7);
        const qint64 ordem = ++idOrdem;
        const qint64 propriedade = ordem;
        // In the full mode each order gets its own property and owner. Otherwise only orders 1 to
        // 8 create them, and later orders point at one of those eight through (ordem % 8) + 1,
        // which always lies in 1..8.
        if (completo || idOrdem <= 8) {
            f.insert(s("KORVA_PEC.PROPRIEDADE_RURAL"),
                     {{s("ID_PROPRIEDADE_RURAL"), propriedade}, {s("NOME"), s(fazendas[fz])},
                      {s("CNPJ_PROPRIEDADE"), l % 3 == 0 ? NULO : QVariant(QStringLiteral("%1.%2.%3/0001-%4").arg(10 + fz).arg(100 + l, 3, 10, QLatin1Char('0')).arg(200 + l).arg(10 + l))},
                      {s("INSCRICAO_PRODUTOR"), QStringLiteral("10.%1.%2-%3").arg(300 + fz).arg(400 + l).arg(l % 10)},
                      {s("CIDADE"), s("Campo Grande")}, {s("UF"), s("MS")}});
            f.insert(s("KORVA_VEN.ENTIDADE"),
                     {{s("ID_ENTIDADE"), propriedade}, {s("NOME"), s(produtores[fz])},
                      {s("CPF_CNPJ"), QStringLiteral("%1.%2.%3-%4").arg(100 + fz).arg(200 + l).arg(300 + l).arg(10 + fz)},
                      {s("RG_INSCRICAO"), QStringLiteral("MS-%1").arg(500000 + l)}, {s("CIDADE"), s("Campo Grande")}, {s("UF"), s("MS")}});
        }
        // The order is dated three days before slaughter and uses the production line whose id
        // equals the company code.
        f.insert(s("KORVA_PEC.ORDEM_COMPRA_GADO"),
                 {{s("ID_ORDEM_COMPRA_GADO"), ordem}, {s("CODIGO_EMPRESA"), empresa},
                  {s("ID_PROPRIEDADE_RURAL"), completo ? propriedade : (ordem % 8) + 1},
                  {s("ID_ENTIDADE_PROPRIETARIO"), completo ? propriedade : (ordem % 8) + 1},
                  {s("ID_LINHA_PRODUCAO"), empresa}, {s("DATA_ORDEM"), dia.addDays(-3)}});
        // Lots cycle through sexes by index: l % 3 == 2 gives females (4 and 5); the others give
        // males, with early males (3) alone when l % 4 == 0. So l = 0 gives {3}, 1 gives {1, 2}, 2
        // gives {4, 5}, 3 gives {1, 2} and 4 gives {3}.
        const bool machos = l % 3 != 2;
        QList<int> especies = machos ? QList<int>{1, 2} : QList<int>{4, 5};
        if (l % 4 == 0 && machos)
            especies = {3};
        for (int e : especies)
            f.insert(s("KORVA_PEC.ITEM_ORDEM_COMPRA_GADO"), {{s("ID_ORDEM_COMPRA_GADO"), ordem}, {s("ID_ESPECIE_GADO"), e},
                                                             {s("QUANTIDADE"), porLote / int(especies.size())}});
        // Lot ids come from the shared counter, and the lot number is 2000 + id, so the numbers
        // stay distinct across days and companies.
        const qint64 lote = ++idLote;
        // Destinations cycle 1, 2, 3, 4 by lot index; destination 5 is never used.
        const int destino = (l % 4) + 1;
        f.insert(s("KORVA_PEC.LOTE_ABATE"), {{s("ID_LOTE_ABATE"), lote}, {s("ID_ORDEM_COMPRA_GADO"), ordem},
                                             {s("NUMERO_LOTE"), 2000 + int(lote)}, {s("SEQUENCIA"), ++seqLote},
                                             {s("ID_DESTINO_ABATE"), destino}, {s("DATA_ABATE"), dia}});
        // Two pens split the lot: with 25 head, 25 − 8 = 17 in pen C(l+1) and 8 in pen C(l+20).
        f.insert(s("KORVA_PEC.LOTE_ABATE_CURRAL"), {{s("ID_LOTE_ABATE"), lote}, {s("CURRAL"), QStringLiteral("C%1").arg(l + 1)},
                                                    {s("QUANTIDADE"), porLote - porLote / 3}});
        f.insert(s("KORVA_PEC.LOTE_ABATE_CURRAL"), {{s("ID_LOTE_ABATE"), lote}, {s("CURRAL"), QStringLiteral("C%1").arg(l + 20)},
                                                    {s("QUANTIDADE"), porLote / 3}});
        // Carcasses alternate through the lot's species by position, so a lot of {1, 2} gives 1,
        // 2, 1, 2...
        for (int a = 0; a < porLote; ++a) {
            ++seq;
            const qint64 id = ++idRegistro;
            const int especie = especies[a % especies.size()];
            const bool femea = especie >= 4;
            // Ages of 14 to 40 months fall in bands 2 to 4 only.
            const int meses = r.entre(14, 40);
            QVariant dia_ = NULO;
            // Four carcasses in five (a % 5 != 4) get a DIA, and only in the full mode. The DIA
            // band comes from its own month bounds, while the record's ID_IDADE uses the coarser
            // rule below, which puts 14 to 24 months in band 2 as well.
            if (completo && a % 5 != 4) {
                dia_ = ++idDia;
                const int faixa = meses <= 12 ? 1 : meses <= 24 ? 2 : meses <= 36 ? 3 : 4;
                f.insert(s("KORVA_PEC.DIA"), {{s("ID_DIA"), idDia}, {s("NUMERO_DIA"), QStringLiteral("DIA%1").arg(idDia, 8, 10, QLatin1Char('0'))},
                                              {s("DATA_NASCIMENTO"), dia.addMonths(-meses)}, {s("ID_IDADE"), faixa}});
            }
            // Four-digit badge from baseCracha + seq with leading zeros, keeping the last four
            // digits: 1000 + 7 gives "1007", and 5000 + 240 gives "5240". The stored badge appends
            // "/seq", so the label query's SUBSTR(..,1,4) gets back the four digits.
            const QString cracha = QStringLiteral("%1").arg(baseCracha + seq, 4, 10, QLatin1Char('0')).right(4);
            M reg{{s("ID_REGISTRO_ABATE"), id}, {s("CODIGO_EMPRESA"), empresa}, {s("DATA_ABATE"), dia},
                  {s("ID_LOTE_ABATE"), lote}, {s("SEQUENCIA_ABATE"), seq}, {s("CRACHA"), cracha + u'/' + QString::number(seq)},
                  {s("NUMERO_BRINCO"), QStringLiteral("BR%1").arg(105000000000LL + id)}, {s("TAG_RFID"), QStringLiteral("982%1").arg(id, 12, 10, QLatin1Char('0'))},
                  {s("ID_RACA"), r.entre(1, 4)}, {s("ID_DIA"), dia_}, {s("SEXO"), femea ? s("F") : s("M")},
                  {s("ID_ESPECIE"), especie}, {s("ID_IDADE"), meses <= 24 ? 2 : meses <= 36 ? 3 : 4}};
            // The final destination earlier control points gave each side: the
            // lot's, or the home market for one carcass in ten (downgraded).
            const int destinoFinal = r.chance(10) ? 1 : destino;
            // Both sides start with the same final destination.
            reg.insert(s("PROCEDENCIA_FINAL"), destinoFinal);
            reg.insert(s("PROCEDENCIA_FINAL_B"), destinoFinal);
            // A carcass is weighed when it is among the first "pesados", or,
            // with pesados < 0, when it is classified and not among the last 20.
            const bool pesada = pesados >= 0 ? seq <= pesados : seq <= classificados - 20;
            // Only the last six weighed carcasses of an explicit count are partial. With pesados
            // 180, seq 175 to 180 have PESO2 NULL; with pesados -1 no carcass is partial.
            const bool soBandaA = parciais && pesada && pesados >= 0 && seq > pesados - 6;
            QVariant pesagem = NULO;
            // Weighing ids come from the shared counter; the time is 07:00 plus 40 s per sequence,
            // so seq 90 is weighed at 08:00.
            if (pesada) {
                pesagem = ++idPesagem;
                // The second weight is still drawn as 0 for partial carcasses so the number of
                // draws stays the same, but the row writes NULL for it.
                const double p1 = r.peso(115, 165), p2 = soBandaA ? 0 : r.peso(115, 165);
                f.insert(s("KORVA_PEC.CARCACA_PESAGEM"),
                         {{s("ID_CARCACA_PESAGEM"), idPesagem}, {s("ID_LOTE_ABATE"), lote}, {s("SEQUENCIA"), seq},
                          {s("NOME_TERMINAL"), s("BALANCA01")}, {s("DATA_PESAGEM"), QDateTime(dia, QTime(7, 0)).addSecs(seq * 40)},
                          {s("PESO1"), p1}, {s("PESO2"), soBandaA ? NULO : QVariant(p2)}, {s("LOCAL_PESAGEM_DIF"), s("A")},
                          {s("ID_CLASSIFICACAO_PESAGEM"), 0}});
            }
            // The first classificados carcasses of the day are classified on side A, and on side B
            // as well when porBanda is set.
            if (seq <= classificados) {
                // Today's classifications end a few minutes ago, so new ones come after them.
                const QDateTime quando = dia == QDate::currentDate()
                    ? QDateTime::currentDateTime().addSecs(-300 - (classificados - seq) * 45)
                    : QDateTime(dia, QTime(6, 30)).addSecs(seq * 45);
                // Typing follows the lot's destination: 4 gives 3, 1 gives 1, and 2 and 3 give 2.
                const int tip = destino == 4 ? 3 : destino == 1 ? 1 : 2;
                // PROCEDENCIA_FINAL was inserted above, so the default destino never applies and
                // the classified destination is the possibly downgraded one. The weighing link
                // holds when seq <= classificados − 20, or when every classified carcass was
                // weighed: yesterday (240 and 240) links all, while today for company 1 only seq 1
                // to 16 are linked.
                reg.insert({{s("CLASSIFICADO"), 1}, {s("CLASSIFICADO_DIF"), 0}, {s("DATA_CLASSIFICACAO"), quando},
                            {s("USUARIO_CLASSIFICACAO"), s("OPERADOR")}, {s("SEQUENCIA_CLASSIFICACAO"), seq},
                            {s("ID_TIPIFICACAO"), tip}, {s("ID_QUALIDADE"), r.entre(2, 4)}, {s("ID_TIPIFICACAO_CARCACA"), r.entre(1, 3)},
                            {s("ID_ENDERECO_ALMOXARIFADO"), enderecoClassificados(seq)}, {s("ULTIMO_PONTO_ATUALIZADO"), s("FIN")},
                            {s("ULTIMA_BANDA_CLASSIFICADA"), porBanda ? s("B") : s("AB")},
                            {s("PROCEDENCIA_CLASSFINAL"), reg.value(s("PROCEDENCIA_FINAL"), destino)},
                            // The newest classified sides are not weighed yet.
                            {s("ID_CARCACA_PESAGEM"), seq <= classificados - 20 || classificados == pesados ? pesagem : NULO}});
                // Side B is classified 20 seconds after side A, with the same typing and address
                // but its own quality draw.
                if (porBanda)
                    reg.insert({{s("CLASSIFICADO_BANDA_B"), 1}, {s("CLASSIFICADO_DIF_BANDA_B"), 0},
                                {s("DATA_CLASS_BANDA_B"), quando.addSecs(20)}, {s("USUARIO_CLASS_BANDA_B"), s("OPERADOR")},
                                {s("ID_TIPIFICACAO_B"), tip}, {s("ID_QUALIDADE_B"), r.entre(2, 4)},
                                {s("ID_ENDERECO_ALMOXARIFADO_B"), enderecoClassificados(seq)},
                                {s("PROCEDENCIA_CLASSFINAL_B"), reg.value(s("PROCEDENCIA_FINAL"), destino)}});
                // About one classified carcass in twelve or so (8%) in the full mode gets a bruise
                // anomaly on side A, with its id taken from the sequence itself rather than from
                // the local counters.
                if (completo && r.chance(8))
                    f.insert(s("KORVA_PEC.HISTORICO_ANOMALIA"),
                             {{s("ID_HISTORICO_ANOMALIA"), f.nextVal(s("KORVA_PEC.SQ_HISTORICO_ANOMALIA"))}, {s("ID_REGISTRO_ABATE"), id},
                              {s("RESULTADO_CLASSIFICACAO"), s("NE")}, {s("MOTIVO_DESCLASSIFICACAO"), s("HEMAT")},
                              {s("PONTO_CONTROLE"), s("CAL")}, {s("BANDA"), s("A")}});
                // A label position row whose id is the weighing id, written only for carcasses
                // that are both classified and weighed.
                if (pesada && completo)
                    f.insert(s("KORVA.V_POSICAO_ETIQUETA"), {{s("ID"), pesagem}, {s("TIPO"), s("G")}, {s("DATA_ABATE"), dia},
                                                             {s("LIBERADO_SAIDA"), 0}});
            }
            // The record is written after every optional field is in place, so one insert carries
            // the whole carcass.
            f.insert(s("KORVA_PEC.REGISTRO_ABATE"), reg);
        }
    }
    // The number of carcasses written, lotes × porLote.
    return seq;
}

} // namespace

// The demo steps in dependency order: catalogs, layouts, parameters, stations and storage before
// the slaughter days that point at them.
static void escreveDemo(Fixture &f, const OpcoesDemo &o)
{
    // Fixed seed, so farms, weights, ages and downgrades repeat from one build to the next.
    Sorteio r(20261215);
    // Catalogs must come first: stations, layouts and records refer to their ids.
    catalogos(f, o);
    layouts(f);
    parametros(f);
    estacoes(f, o);
    armazenagem(f, o.dia);
    // Shared id counters for all days and companies; their final values become the sequence values
    // at the end.
    qint64 idRegistro = 0, idPesagem = 0, idLote = 0, idOrdem = 0;
    int idDia = 0;
    // Yesterday: all classified and weighed. Today, company 1: the first 36
    // carcasses classified, those of the last 20 minutes not weighed yet, the
    // rest of the day waiting; today's sides stand in C01-TRILHO 02 (mixed
    // destinations: where the chamber destination check can be seen), so
    // C01-TRILHO 01 starts empty. Company 2 weighs before classifying.
    diaDeAbate(f, r, 1, o.dia.addDays(-1), 10, 24, 240, 240, true, idRegistro, idPesagem, idLote, idOrdem, idDia, 5000, true);
    // In this mode today has 180 weighings for company 1: seq 1 to 36 classified, with 175 to 180
    // weighed on side A only. Otherwise only seq 1 to 16 are weighed (36 − 20).
    if (o.pesagensSemClassificacao) {
        // 180 weighed (the last six only on side A).
        diaDeAbate(f, r, 1, o.dia, 12, 25, 36, 180, true, idRegistro, idPesagem, idLote, idOrdem, idDia, 1000, true,
                   [](int) { return QVariant(102); });
    } else {
        // Today's classified sides go to address 102 whatever their sequence, instead of
        // alternating 101 and 102 as the default does.
        diaDeAbate(f, r, 1, o.dia, 12, 25, 36, -1, true, idRegistro, idPesagem, idLote, idOrdem, idDia, 1000, true,
                   [](int) { return QVariant(102); });
    }
    // Company 2 does not address at this station (its addresses come from the scales).
    // Its scales weigh both sides (a side-A-only weighing would stop its line).
    diaDeAbate(f, r, 2, o.dia, (qMax(20, o.carcacasEmpresa2) + 19) / 20, 20, 10, 40, false, idRegistro, idPesagem, idLote, idOrdem, idDia, 3000, true,
               [](int) { return NULO; }, o.pesagensSemClassificacao);
    // The extra weighing has no sequence and points at the lot whose id is three below the last
    // lot written.
    if (o.pesagensSemClassificacao) {
        // One weighing made at the DIF station for a lot of today.
        f.insert(s("KORVA_PEC.CARCACA_PESAGEM"), {{s("ID_CARCACA_PESAGEM"), ++idPesagem}, {s("ID_LOTE_ABATE"), idLote - 3},
                                                  {s("NOME_TERMINAL"), s("BALANCADIF")}, {s("PESO1"), 140.5}, {s("PESO2"), 138.0},
                                                  {s("LOCAL_PESAGEM_DIF"), s("A")}});
    }
    // Keep the sequences ahead of the ids written here.
    const struct { const char *nome; qint64 valor; } sequencias[] = {
        {"KORVA_PEC.SQ_REGISTRO_ABATE", idRegistro}, {"KORVA_PEC.SQ_CARCACA_PESAGEM", idPesagem},
        {"KORVA_PEC.SQ_LOTE_ABATE", idLote}, {"KORVA_PEC.SQ_ORDEM_COMPRA_GADO", idOrdem}};
    // Each sequence's row in the engine's sequence table gets the highest id written, so the next
    // value handed out follows the demo ids.
    db::EmbeddedEngine *e = f.conexao().embedded();
    // Anomaly ids are not here because they were drawn from their sequence through nextVal.
    for (const auto &sq : sequencias)
        e->runNative(s("UPDATE %1 SET VALOR = ? WHERE NOME = ?").arg(e->sequenceTable(s(sq.nome))), {sq.valor, s(sq.nome)});
}

// The whole demo is one transaction. On any exception the connection is rolled back and the
// exception is passed on, so a failed build writes nothing; otherwise it commits once.
void gerarDemo(Fixture &f, const OpcoesDemo &o)
{
    f.begin();
    try {
        escreveDemo(f, o);
    } catch (...) {
        f.conexao().rollback();
        throw;
    }
    f.commit();
}

// Returns the number of carcasses written, or 0 when there is no embedded engine or dias is not
// positive. Every history day has lotes lots of 25, all in company 1.
qint64 gerarHistorico(Fixture &f, const QDate &ate, int dias, int carcacasPorDia)
{
    // The same days a plant keeps: lots of 25 head (males, early males or
    // females by lot), all classified on both sides and weighed, each lot
    // stored in one of the company's addresses so that every chamber holds
    // years of sides. Written by set statements (a row per carcass from a
    // counter), not row by row: a million carcasses take seconds.
    db::EmbeddedEngine *e = f.conexao().embedded();
    if (!e || dias <= 0)
        return 0;
    const qint64 porLote = 25;
    // Lots per day round down with at least one: 600 per day gives 24 lots, and 10 per day still
    // gives 1 lot of 25.
    const qint64 lotes = qMax(1, carcacasPorDia / int(porLote));
    const qint64 totalLotes = qint64(dias) * lotes;
    const qint64 total = totalLotes * porLote;
    // History ids start a million (lots and orders a hundred thousand) above the current maximum,
    // so the history rows stay clear of the demo's ids and of the sequences moved past them.
    const qint64 idRegistro = f.scalar(s("SELECT NVL(MAX(ID_REGISTRO_ABATE),0) FROM KORVA_PEC.REGISTRO_ABATE")).toLongLong() + 1000000;
    const qint64 idPesagem = f.scalar(s("SELECT NVL(MAX(ID_CARCACA_PESAGEM),0) FROM KORVA_PEC.CARCACA_PESAGEM")).toLongLong() + 1000000;
    const qint64 idLote = f.scalar(s("SELECT NVL(MAX(ID_LOTE_ABATE),0) FROM KORVA_PEC.LOTE_ABATE")).toLongLong() + 100000;
    const qint64 idOrdem = f.scalar(s("SELECT NVL(MAX(ID_ORDEM_COMPRA_GADO),0) FROM KORVA_PEC.ORDEM_COMPRA_GADO")).toLongLong() + 100000;
    // The first day of history: the demo keeps yesterday and today.
    const qint64 dia0 = qint64(db::toDelphiDate(ate)) - (dias + 1);

    // A bulk build: no rollback journal and no syncs while it runs (a build
    // cut in the middle is thrown away, not repaired); the modes come back
    // afterwards.
    QList<QPair<QString, QVariant>> modos;
    // The connection's page cache, the same for every file.
    const qint64 cache = e->runNative(s("PRAGMA main.cache_size"), {}).rows.value(0).value(0).toLongLong();
    // The original journal mode of each schema is saved for restoring; synchronous is not saved
    // and is set to FULL afterwards.
    for (const QString &nome : db::EmbeddedEngine::schemas() + QStringList{s("main")}) {
        modos << qMakePair(nome, e->runNative(s("PRAGMA %1.journal_mode").arg(nome), {}).rows.value(0).value(0));
        // With the journal off, a failure in the middle leaves the files as written, so the build
        // runs inside one transaction and is committed once.
        e->runNative(s("PRAGMA %1.journal_mode = OFF").arg(nome), {});
        e->runNative(s("PRAGMA %1.synchronous = OFF").arg(nome), {});
        // Indexes whose keys come in no order (address, weight) need room to
        // be built without rereading their pages.
        e->runNative(s("PRAGMA %1.cache_size = -262144").arg(nome), {});
    }

    // Lots: k counts them; day i = k / lotes, lot of the day j = k % lotes.
    const QString lotesSql = s("WITH RECURSIVE C(K) AS (SELECT 0 UNION ALL SELECT K + 1 FROM C WHERE K + 1 < ?1) ");
    // Carcasses: n counts them; lot k = n / 25, place in the lot a = n % 25.
    const QString carcacasSql = s("WITH RECURSIVE C(N) AS (SELECT 0 UNION ALL SELECT N + 1 FROM C WHERE N + 1 < ?1), "
                                  "V AS (SELECT N, N / ?2 K, N % ?2 A, (N / ?2) / ?3 I, (N / ?2) % ?3 J, "
                                  "             ((N + 1) * 2654435761) % 4294967291 H FROM C), "
                                  "W AS (SELECT V.*, J * ?2 + A + 1 SEQ, ?4 + I DIA, J % 4 + 1 DESTINO, "
                                  "             CASE (I + J) % 7 WHEN 0 THEN 101 WHEN 1 THEN 102 WHEN 2 THEN 201 WHEN 3 THEN 202 "
                                  "                              WHEN 4 THEN 203 WHEN 5 THEN 301 ELSE 401 END ENDERECO, "
                                  "             CASE WHEN J % 3 = 2 THEN 4 + A % 2 WHEN J % 4 = 0 THEN 3 ELSE 1 + A % 2 END ESPECIE FROM V) ");
    f.begin();
    // Orders are numbered idOrdem + K + 1, which the lot insert below also computes, so lot K
    // points at order K. The order date is three days before the lot's day.
    e->runNative(lotesSql + s("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_PROPRIEDADE_RURAL, "
                              "ID_ENTIDADE_PROPRIETARIO, ID_LINHA_PRODUCAO, DATA_ORDEM) "
                              "SELECT ?2 + K + 1, 1, (?2 + K + 1) % 8 + 1, (?2 + K + 1) % 8 + 1, 1, ?4 + K / ?3 - 3 FROM C"),
                 {totalLotes, idOrdem, lotes, dia0});
    // First branch: one item per lot, with species 4 for female lots, 3 for early male lots (all
    // 25 head) and 1 otherwise (12). Second branch, only for lots with two species: species 5 or
    // 2, with 12 head.
    e->runNative(lotesSql + s("INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ESPECIE_GADO, QUANTIDADE) "
                              "SELECT ?2 + K + 1, CASE WHEN (K % ?3) % 3 = 2 THEN 4 WHEN (K % ?3) % 4 = 0 THEN 3 ELSE 1 END, "
                              "       CASE WHEN (K % ?3) % 3 <> 2 AND (K % ?3) % 4 = 0 THEN ?4 ELSE ?4 / 2 END FROM C "
                              "UNION ALL "
                              "SELECT ?2 + K + 1, CASE WHEN (K % ?3) % 3 = 2 THEN 5 ELSE 2 END, ?4 / 2 FROM C "
                              " WHERE (K % ?3) % 3 = 2 OR (K % ?3) % 4 <> 0"),
                 {totalLotes, idOrdem, lotes, porLote});
    // The sequence of the lot within its day is J + 1 and the destination is J % 4 + 1, the same
    // rules diaDeAbate applies to its lot index.
    e->runNative(lotesSql + s("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
                              "ID_DESTINO_ABATE, DATA_ABATE) "
                              "SELECT ?2 + K + 1, ?5 + K + 1, 2000 + ?2 + K + 1, K % ?3 + 1, K % ?3 % 4 + 1, ?4 + K / ?3 FROM C"),
                 {totalLotes, idLote, lotes, dia0, idOrdem});
    // Two pens per lot, 17 and 8 head for lots of 25.
    e->runNative(lotesSql + s("INSERT INTO KORVA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE, CURRAL, QUANTIDADE) "
                              "SELECT ?2 + K + 1, 'C' || (K % ?3 + 1), ?4 - ?4 / 3 FROM C "
                              "UNION ALL SELECT ?2 + K + 1, 'C' || (K % ?3 + 20), ?4 / 3 FROM C"),
                 {totalLotes, idLote, lotes, porLote});
    // Here C counts days, not lots (?1 is dias): one released row per chamber and history day.
    e->runNative(lotesSql + s("INSERT INTO KORVA_PEC.HISTORICO_ABERTURA_CAMARA (ID_CAMARA, DATA_ABATE, LIBERADA) "
                              "SELECT CAM.ID_CAMARA, ?2 + C.K, 1 FROM C, KORVA_MAT.CAMARA CAM"),
                 {qint64(dias), dia0});
    // Weighings: the scales weighed both sides and noted the address.
    e->runNative(carcacasSql + s("INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, SEQUENCIA, NOME_TERMINAL, "
                                 "DATA_PESAGEM, PESO1, PESO2, LOCAL_PESAGEM_DIF, ID_CLASSIFICACAO_PESAGEM, ID_ESPECIE_GADO, "
                                 "ID_ENDERECO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO_B) "
                                 "SELECT ?5 + N + 1, ?6 + K + 1, SEQ, 'BALANCA01', DIA + (25200 + SEQ * 40) / 86400.0, "
                                 "       115 + (H / 7) % 501 / 10.0, 115 + (H / 3507) % 501 / 10.0, 'A', 0, ESPECIE, ENDERECO, ENDERECO "
                                 "  FROM W"),
                 {total, porLote, lotes, dia0, idPesagem, idLote});
    // Their labels: shipped, but for the last three days still in stock.
    e->runNative(carcacasSql + s("INSERT INTO KORVA.V_POSICAO_ETIQUETA (ID, TIPO, DATA_ABATE, LIBERADO_SAIDA) "
                                 "SELECT ?5 + N + 1, 'G', DIA, CASE WHEN I >= ?6 - 3 THEN 0 ELSE 1 END FROM W"),
                 {total, porLote, lotes, dia0, idPesagem, qint64(dias)});
    // Each carcass record uses the same N as its weighing, so ID_CARCACA_PESAGEM = idPesagem + N +
    // 1 links the two. Badges are (7000 + SEQ) mod 10000: SEQ 61 gives "7061/61". Classification
    // is 06:30 plus 45 s per sequence, side B 20 s later. H picks breed, age (11, 12 and 4 of
    // every 27 in bands 2, 3 and 4) and qualities, and P downgrades one carcass in ten to
    // destination 1.
    e->runNative(carcacasSql + s(
                     "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, ID_LOTE_ABATE, SEQUENCIA_ABATE, "
                     "CRACHA, NUMERO_BRINCO, TAG_RFID, ID_RACA, SEXO, ID_ESPECIE, ID_IDADE, PROCEDENCIA_FINAL, PROCEDENCIA_FINAL_B, "
                     "CLASSIFICADO, CLASSIFICADO_DIF, DATA_CLASSIFICACAO, USUARIO_CLASSIFICACAO, SEQUENCIA_CLASSIFICACAO, ID_TIPIFICACAO, "
                     "ID_QUALIDADE, ID_TIPIFICACAO_CARCACA, ID_ENDERECO_ALMOXARIFADO, ULTIMO_PONTO_ATUALIZADO, ULTIMA_BANDA_CLASSIFICADA, "
                     "PROCEDENCIA_CLASSFINAL, ID_CARCACA_PESAGEM, CLASSIFICADO_BANDA_B, CLASSIFICADO_DIF_BANDA_B, DATA_CLASS_BANDA_B, "
                     "USUARIO_CLASS_BANDA_B, ID_TIPIFICACAO_B, ID_QUALIDADE_B, ID_ENDERECO_ALMOXARIFADO_B, PROCEDENCIA_CLASSFINAL_B) "
                     "SELECT ?7 + N + 1, 1, DIA, ?6 + K + 1, SEQ, "
                     "       printf('%04d', (7000 + SEQ) % 10000) || '/' || SEQ, 'BR' || (105000000000 + ?7 + N + 1), "
                     "       '982' || printf('%012d', ?7 + N + 1), 1 + H % 4, CASE WHEN ESPECIE >= 4 THEN 'F' ELSE 'M' END, ESPECIE, "
                     "       CASE WHEN (H / 11) % 27 < 11 THEN 2 WHEN (H / 11) % 27 < 23 THEN 3 ELSE 4 END, P, P, "
                     "       1, 0, DIA + (23400 + SEQ * 45) / 86400.0, 'OPERADOR', SEQ, "
                     "       CASE DESTINO WHEN 4 THEN 3 WHEN 1 THEN 1 ELSE 2 END, 2 + (H / 13) % 3, 1 + (H / 17) % 3, ENDERECO, 'FIN', 'B', "
                     "       P, ?5 + N + 1, 1, 0, DIA + (23420 + SEQ * 45) / 86400.0, "
                     "       'OPERADOR', CASE DESTINO WHEN 4 THEN 3 WHEN 1 THEN 1 ELSE 2 END, 2 + (H / 19) % 3, ENDERECO, P "
                     "  FROM (SELECT W.*, CASE WHEN (H / 23) % 10 = 0 THEN 1 ELSE DESTINO END P FROM W)"),
                 {total, porLote, lotes, dia0, idPesagem, idLote, idRegistro});
    // The transaction ends before the modes change back, since the journal mode is set outside a
    // transaction.
    f.commit();
    for (const auto &m : modos) {
        e->runNative(s("PRAGMA %1.journal_mode = %2").arg(m.first, m.second.toString()), {});
        // Synchronous is set to FULL for every schema, whatever it was before the build.
        e->runNative(s("PRAGMA %1.synchronous = FULL").arg(m.first), {});
        // Every schema gets back the single cache size read from main.
        e->runNative(s("PRAGMA %1.cache_size = %2").arg(m.first).arg(cache), {});
        // One synced write per file puts the history on disk now: left in
        // the system's cache, it would be written by the first commits of
        // the line, which would then look slow for a while.
        const QVariant versao = e->runNative(s("PRAGMA %1.user_version").arg(m.first), {}).rows.value(0).value(0);
        e->runNative(s("PRAGMA %1.user_version = %2").arg(m.first).arg(versao.toLongLong()), {});
    }
    // total is days × lots × 25: 365 days at 24 lots give 219000 carcasses.
    return total;
}

// One line per count, the label padded with dots to 34 characters and then the value; counts shown
// as "a / b" come from a subquery joined to the outer count by concatenation.
QString resumoBanco(Fixture &f, const QDate &dia)
{
    QString out;
    QTextStream t(&out);
    const struct { const char *rotulo, *sql; } linhas[] = {
        {"Empresas", "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA"},
        {"Estações cadastradas", "SELECT COUNT(*) FROM KORVA_PCP.PARAMETRO_BALANCA"},
        {"Lotes de abate", "SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE"},
        {"Carcaças (registros de abate)", "SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE"},
        {"Carcaças do dia", "SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :DIA"},
        {"  banda A classificada", "SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :DIA AND CLASSIFICADO = 1"},
        {"  aguardando classificação", "SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :DIA AND NVL(CLASSIFICADO,0) = 0"},
        {"Pesagens de carcaça", "SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM"},
        {"Câmaras / endereços", "SELECT (SELECT COUNT(*) FROM KORVA_MAT.CAMARA) || ' / ' || COUNT(*) FROM KORVA_MAT.ENDERECO_ALMOXARIFADO"},
        {"Layouts de etiqueta", "SELECT COUNT(*) FROM KORVA_VEN.LAYOUT_EXP"},
        {"Pacotes / arquivos GRF", "SELECT (SELECT COUNT(*) FROM KORVA_PCP.PACOTE_GRF) || ' / ' || COUNT(*) FROM KORVA_PCP.ARQUIVOS_GRF"},
        {"Integrações (API / recursos)", "SELECT (SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_API) || ' / ' || COUNT(*) FROM KORVA_MAT.INTEGRACAO_RECURSO"},
        {"Funcionários", "SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO"},
    };
    for (const auto &l : linhas) {
        const QString sql = QString::fromUtf8(l.sql);
        // Only the queries that contain :DIA get a bind, and the others run with none.
        const QVariantMap binds = sql.contains(u":DIA") ? QVariantMap{{QStringLiteral("DIA"), dia}} : QVariantMap{};
        t << QString::fromUtf8(l.rotulo).leftJustified(34, u'.') << ' ' << f.scalar(sql, binds).toString() << '\n';
    }
    return out;
}

} // namespace korva::dbtool
