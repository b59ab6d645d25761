// The integration registry against the test database, and the payloads the
// mapping tables build from dataset rows.
#include "platform/qtcompat.h"
#include "apoiointegracao.h"

#include "integration/bancos.h"
#include "integration/recursosapi.h"
#include "support/payloadservico.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace korva;
using namespace korva::teste;
using db::FieldType;

namespace {

// An invalid or non-object text yields an empty QJsonObject, so any member lookup on it falls back
// to its default.
QJsonObject objeto(const QString &texto) { return QJsonDocument::fromJson(texto.toUtf8()).object(); }

// Builds a one-row set with the classification columns. Only the type and value of the weight
// column vary between callers. The other cells are fixed: slaughter time 2024-07-27 14:30,
// id_destino_mercado 2 typed as Decimal, gender "MC", company 1, lot "345-2" and sequence 12.
std::unique_ptr<db::RowSet> classificacao(FieldType tipoPeso, const QVariant &peso)
{
    return conjunto({{QStringLiteral("id_acabamento"), FieldType::Integer},
                     {QStringLiteral("data_abate"), FieldType::DateTime},
                     {QStringLiteral("id_destino_mercado"), FieldType::Decimal},
                     {QStringLiteral("st_genero_animal"), FieldType::String},
                     {QStringLiteral("id_empresa_abate"), FieldType::Integer},
                     {QStringLiteral("nr_lote_abate"), FieldType::String},
                     {QStringLiteral("nr_sequencial"), FieldType::Integer},
                     {QStringLiteral("peso"), tipoPeso}},
                    {{3, QDateTime(QDate(2024, 7, 27), QTime(14, 30)), 2, QStringLiteral("MC"), 1, QStringLiteral("345-2"), 12,
                      peso}});
}

} // namespace

class TestRecursos : public QObject {
    Q_OBJECT

private slots:
    // The Brazilian locale stays in force for every slot of this class, so each numeric output is
    // checked under a comma-decimal region.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void pesoDecimalEInteiro_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("peso");
        QTest::addColumn<QString>("membro");
        // Float and Decimal weights become quoted text with two decimals, and an Integer weight
        // stays a bare number. A null Float weight is written as "0.00" rather than null. The
        // value -1 passes through as the integer -1.
        QTest::newRow("decimal 245.5") << int(FieldType::Float) << QVariant(245.5) << "\"in_peso\":\"245.50\"";
        QTest::newRow("decimal exato") << int(FieldType::Decimal) << QVariant(245.5) << "\"in_peso\":\"245.50\"";
        QTest::newRow("inteiro 245") << int(FieldType::Integer) << QVariant(245) << "\"in_peso\":245";
        QTest::newRow("decimal nulo") << int(FieldType::Float) << QVariant() << "\"in_peso\":\"0.00\"";
        QTest::newRow("DIF -1") << int(FieldType::Integer) << QVariant(-1) << "\"in_peso\":-1";
    }
    void pesoDecimalEInteiro()
    {
        QFETCH(int, tipo);
        QFETCH(QVariant, peso);
        QFETCH(QString, membro);
        // The int column is cast back to FieldType, since the row stores the enum as an int.
        auto ds = classificacao(FieldType(tipo), peso);
        const QString json = MontaObjetoJSON(ds.get(), MapaClassificacaoAbate());
        // QVERIFY2 prints the whole JSON when the member is not found.
        QVERIFY2(json.contains(membro), qPrintable(json));
    }

    void objetoDaClassificacao()
    {
        auto ds = classificacao(FieldType::Float, 245.5);
        const QString json = MontaObjetoJSON(ds.get(), MapaClassificacaoAbate());
        // Every member, in the order and form the service reads them.
        QCOMPARE(membrosRecebidos(json.toUtf8(), kPayloadClassificacao), nomesDoPayload(kPayloadClassificacao));
        const QJsonObject o = objeto(json);
        QCOMPARE(o.value(QLatin1String("in_dt_abate")).toString(), QStringLiteral("2024-07-27")); // date alone
        // The fallback of -9 shows that the member is present with the value 0, not simply absent.
        QCOMPARE(o.value(QLatin1String("in_nr_banda")).toInt(-9), 0);                            // column missing
        // The fallback "x" shows that in_st_sisbov is present as an empty string, not absent.
        QCOMPARE(o.value(QLatin1String("in_st_sisbov")).toString(QStringLiteral("x")), QString());
        QCOMPARE(o.value(QLatin1String("in_id_destino_mercado")).toString(), QStringLiteral("2.00")); // wide number
        QCOMPARE(o.value(QLatin1String("in_id_empresa_abate")).toString(), QStringLiteral("1"));     // number as text
        QCOMPARE(o.value(QLatin1String("in_nr_lote_abate")).toString(), QStringLiteral("345-2"));
        QVERIFY(json.contains(QLatin1String("\"in_st_genero_animal\":\"MC\"")));
    }

    void datas_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("membro");
        // A null date is written as JSON null. A date-time keeps only its date part. The double
        // 45500.0, read as a day count from 1899, is expected to give the same date, 2024-07-27.
        QTest::newRow("nula") << QVariant() << "\"dt_abate\":null";
        QTest::newRow("com hora") << QVariant(QDateTime(QDate(2024, 7, 27), QTime(23, 59))) << "\"dt_abate\":\"2024-07-27\"";
        QTest::newRow("dias desde 1899") << QVariant(45500.0) << "\"dt_abate\":\"2024-07-27\"";
    }
    void datas()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, membro);
        // The column name is in uppercase, as MapaEscalaAbate looks it up.
        auto ds = conjunto({{QStringLiteral("DATA_ABATE"), FieldType::DateTime}}, {{valor}});
        const QString json = MontaObjetoJSON(ds.get(), MapaEscalaAbate());
        QVERIFY2(json.contains(membro), qPrintable(json));
    }

    void escalaTemConstantesENotasPorUltimo()
    {
        auto escala = conjunto({{QStringLiteral("NUMERO_ORDEM_PRODUCAO"), FieldType::String},
                                {QStringLiteral("NOME_PRODUTOR"), FieldType::String},
                                {QStringLiteral("QUANTIDADE"), FieldType::Integer}},
                               {{QStringLiteral("OP-1"), QStringLiteral("João Conceição"), 40}});
        auto notas = conjunto({{QStringLiteral("CHAVE_ACESSO"), FieldType::String},
                               {QStringLiteral("NUMERO_NOTA_FISCAL_PRODUTOR"), FieldType::String},
                               {QStringLiteral("SERIE"), FieldType::String}},
                              {{QStringLiteral("3524"), QStringLiteral("101"), QStringLiteral("1")},
                               {QStringLiteral("3525"), QStringLiteral("102"), QStringLiteral("2")}});
        // MontaArrayJSON walks every row and leaves the cursor at eof. It writes one object per
        // row, with members in the table's order.
        const QString arrayNotas = MontaArrayJSON(notas.get(), MapaNotasFiscais());
        QVERIFY(notas->eof());
        QCOMPARE(arrayNotas, QStringLiteral("[{\"chave\":\"3524\",\"numero\":\"101\",\"serie\":\"1\"},"
                                            "{\"chave\":\"3525\",\"numero\":\"102\",\"serie\":\"2\"}]"));
        // Passing the notes array with true appends it as the last member, notas_fiscais.
        const QString json = MontaObjetoJSON(escala.get(), MapaEscalaAbate(), arrayNotas, true);
        // Members with no source column are written as constants: four empty strings and one null.
        for (const char *constante : {"\"faz_num_lar_lau\":\"\"", "\"faz_num_licenca_ambiental\":\"\"",
                                      "\"faz_num_licenca_operacao\":\"\"", "\"faz_num_sisbov\":\"\"", "\"dt_alteracao_escala\":null"})
            QVERIFY2(json.contains(QLatin1String(constante)), constante);
        QVERIFY(json.contains(QLatin1String("\"prod_nome_razaosocial\":\"Jo\\u00E3o\\u0020Concei\\u00E7\\u00E3o\"")));
        QVERIFY(json.contains(QLatin1String("\"qtde\":40")));
        // The array text is embedded verbatim just before the closing brace, not re-encoded.
        QVERIFY(json.endsWith(QStringLiteral(",\"notas_fiscais\":") + arrayNotas + u'}'));
        QCOMPARE(membrosRecebidos(json.toUtf8(), kPayloadEscala), nomesDoPayload(kPayloadEscala));
        // The last top-level part is the notes array. Each of its parts is one note, and each note
        // must match the note payload's members in order.
        const QList<Parte> partes = partesDoTexto(json.toUtf8());
        for (const Parte &nota : partesDoTexto(partes.last().valor))
            QCOMPARE(membrosRecebidos(nota.valor, kPayloadNotaFiscal), nomesDoPayload(kPayloadNotaFiscal));
    }

    void semConjuntoOuSemLinha()
    {
        // A null set or a set with no rows makes MontaObjetoJSON return an empty QString, while
        // MontaArrayJSON returns "[]".
        QCOMPARE(MontaObjetoJSON(nullptr, MapaClassificacaoAbate()), QString());
        auto vazio = conjunto({{QStringLiteral("peso"), FieldType::Float}}, {});
        QCOMPARE(MontaObjetoJSON(vazio.get(), MapaClassificacaoAbate()), QString());
        QCOMPARE(MontaArrayJSON(vazio.get(), MapaNotasFiscais()), QStringLiteral("[]"));
        QCOMPARE(MontaArrayJSON(nullptr, MapaNotasFiscais()), QStringLiteral("[]"));
    }

    void notasQueNaoSaoArrayLevantam()
    {
        auto escala = conjunto({{QStringLiteral("SIGLA"), FieldType::String}}, {{QStringLiteral("MI")}});
        // With the flag true, notes text that is a JSON object instead of an array raises Erro.
        QVERIFY_THROWS_EXCEPTION(Erro, MontaObjetoJSON(escala.get(), MapaEscalaAbate(), QStringLiteral("{\"a\":1}"), true));
    }

    void tabelasSaoAsMesmasNaVidaDaBiblioteca()
    {
        // Equal addresses show that each call returns the same table object. The sizes below pin
        // the entry counts, so an added or dropped entry makes the test fail.
        QCOMPARE(&MapaCodigoBarras(), &MapaCodigoBarras());
        QCOMPARE(MapaEscalaAbate().size(), 36);
        QCOMPARE(MapaClassificacaoAbate().size(), 23);
        QCOMPARE(MapaCorrelacionamento().size(), 8);
    }

    // ---- registry ----

    void cadaBuscaDoRegistro_data()
    {
        // busca indexes the buscas array in cadaBuscaDoRegistro. With idApi 0, the API is found by
        // its name, ECOTRACE. The id is that of the resource row the lookup used.
        // ConsultaSequencialIA gives a different endpoint and row under kIdApiIA than under API 0.
        QTest::addColumn<int>("busca");
        QTest::addColumn<int>("idApi");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("id");
        QTest::newRow("EnviaCorrelacionamentoAbate") << 0 << 0 << "/Ecotrace/EnviaCorrelacionamentoAbate" << 11;
        QTest::newRow("EnviaClassificacaoAbate") << 1 << 0 << "/Ecotrace/EnviaClassificacaoAbate" << 12;
        QTest::newRow("SolicitaCodigoBarras") << 2 << 0 << "/Ecotrace/SolicitaCodigoBarras" << 13;
        QTest::newRow("EscalaAbate") << 3 << 0 << "/Ecotrace/EscalaAbate" << 14;
        QTest::newRow("CancelaPeso") << 4 << 0 << "/Ecotrace/CancelaPeso" << 15;
        QTest::newRow("CancelaPesoMorto") << 5 << 0 << "/Ecotrace/CancelaPesoMorto" << 16;
        QTest::newRow("AtualizaPeso") << 6 << 0 << "/Ecotrace/AtualizaPeso" << 17;
        QTest::newRow("AtualizaPesoResgate") << 7 << 0 << "/Ecotrace/AtualizaPesoResgate" << 18;
        QTest::newRow("ConsultaSequencialIA, API 0") << 8 << 0 << "/Ecotrace/naoUsado" << 19;
        QTest::newRow("ConsultaSequencialIA, API da IA") << 8 << kIdApiIA << "/api/grading/sequence" << 21;
    }
    void cadaBuscaDoRegistro()
    {
        QFETCH(int, busca);
        QFETCH(int, idApi);
        QFETCH(QString, endpoint);
        QFETCH(int, id);
        IntegracaoTeste t;
        TFMXRecursosAPI r(*t.conexao, QStringLiteral("ECOTRACE"), idApi);
        using F = QString (TFMXRecursosAPI::*)();
        const F buscas[] = {&TFMXRecursosAPI::EnviaCorrelacionamentoAbate, &TFMXRecursosAPI::EnviaClassificacaoAbate,
                            &TFMXRecursosAPI::SolicitaCodigoBarras,        &TFMXRecursosAPI::EscalaAbate,
                            &TFMXRecursosAPI::CancelaPeso,                 &TFMXRecursosAPI::CancelaPesoMorto,
                            &TFMXRecursosAPI::AtualizaPeso,                &TFMXRecursosAPI::AtualizaPesoResgate,
                            &TFMXRecursosAPI::ConsultaSequencialIA};
        QCOMPARE((r.*buscas[busca])(), endpoint);
        // ULTIMOIDINTEGRACAO reports the resource row found by the most recent lookup.
        QCOMPARE(r.ULTIMOIDINTEGRACAO(), qint64(id));
        // An object built from a connection reports IsDBX true, unlike the name-based object in
        // porNomeDeBanco.
        QVERIFY(r.IsDBX());
    }

    void identificadoresDeDezDigitos()
    {
        // NUMBER(10) ids do not fit 32 bits (the plant's host is a 32-bit program).
        IntegracaoTeste t;
        // Both ids exceed 2147483647, the largest signed 32-bit value, so they pass only if
        // carried as 64-bit integers from the query through to ULTIMOIDINTEGRACAO.
        const qint64 api = 9999999902LL, recurso = 9999999921LL;
        // Row 21 is moved to the ten-digit id and linked to the ten-digit API id. Both values are
        // bound as Integer.
        db::Query(*t.conexao, QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET ID_INTEGRACAO_RECURSO = :R, "
                                             "ID_INTEGRACAO_API = :A WHERE ID_INTEGRACAO_RECURSO = 21"))
            .bind(QStringLiteral("R"), recurso, db::FieldType::Integer)
            .bind(QStringLiteral("A"), api, db::FieldType::Integer)
            .exec();
        // Renumbering the API row to the ten-digit id keeps the resource's link valid, so looking
        // up by api finds row 9999999921.
        t.banco.fx().update(QStringLiteral("KORVA_MAT.INTEGRACAO_API"), QStringLiteral("ID_INTEGRACAO_API"), kIdApiIA,
                            {{QStringLiteral("ID_INTEGRACAO_API"), api}});
        TFMXRecursosAPI r(*t.conexao, QStringLiteral("ECOTRACE"), api);
        QCOMPARE(r.ConsultaSequencialIA(), QStringLiteral("/api/grading/sequence"));
        QCOMPARE(r.ULTIMOIDINTEGRACAO(), recurso);
    }

    void duasBuscasDeixamASegunda()
    {
        IntegracaoTeste t;
        TFMXRecursosAPI r(*t.conexao, QStringLiteral("ECOTRACE"), 0);
        r.EscalaAbate();
        r.CancelaPeso();
        // Only the latest lookup counts: CancelaPeso's row 15 replaces EscalaAbate's 14.
        QCOMPARE(r.ULTIMOIDINTEGRACAO(), qint64(15));
    }

    void recursoNaoCadastrado_data()
    {
        QTest::addColumn<QString>("endpoint"); // of AtualizaPeso; null: the row is removed
        QTest::addColumn<int>("idDepois");
        // When the row is deleted, the failed lookup leaves the last id at 0. An endpoint of only
        // spaces is also treated as not registered, yet the row was found, so the last id becomes
        // 17.
        QTest::newRow("sem linha") << QString() << 0;
        QTest::newRow("endpoint em branco") << "   " << 17;
    }
    void recursoNaoCadastrado()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, idDepois);
        IntegracaoTeste t;
        if (endpoint.isNull())
            db::Query(*t.conexao, QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 17")).exec();
        else
            t.banco.fx().update(QStringLiteral("KORVA_MAT.INTEGRACAO_RECURSO"), QStringLiteral("ID_INTEGRACAO_RECURSO"), 17,
                                {{QStringLiteral("STORED_PROCEDURE"), endpoint}});
        TFMXRecursosAPI r(*t.conexao, QStringLiteral("ECOTRACE"), 0);
        // EscalaAbate first sets the last id to 14, so the final check shows what the failing
        // lookup itself leaves behind.
        r.EscalaAbate();
        try {
            r.AtualizaPeso();
            QFAIL("não levantou");
        } catch (const Erro &e) {
            // The message is compared exactly, including the space before the comma.
            QCOMPARE(e.mensagem(), QStringLiteral("AtualizaPeso , Recurso não encontrado/não cadastrado"));
        }
        QCOMPARE(r.ULTIMOIDINTEGRACAO(), qint64(idDepois));
    }

    void nomeDaApiEmQualquerCaixa()
    {
        IntegracaoTeste t;
        // The API name is stored in mixed case, yet the lookup by "ECOTRACE" with id 0 still finds
        // it.
        t.banco.fx().update(QStringLiteral("KORVA_MAT.INTEGRACAO_API"), QStringLiteral("ID_INTEGRACAO_API"), kIdApiEcoTrace,
                            {{QStringLiteral("NOME"), QStringLiteral("EcoTrace")}});
        TFMXRecursosAPI r(*t.conexao, QStringLiteral("ECOTRACE"), 0);
        QCOMPARE(r.EnviaClassificacaoAbate(), QStringLiteral("/Ecotrace/EnviaClassificacaoAbate"));
        // A name that is not ECOTRACE is not looked for with identifier 0.
        TFMXRecursosAPI outra(*t.conexao, QStringLiteral("OUTRA"), 0);
        QVERIFY_THROWS_EXCEPTION(Erro, outra.EnviaClassificacaoAbate());
    }

    void porNomeDeBanco()
    {
        IntegracaoTeste t;
        // Before RegistraBanco, the database name is unknown and construction raises Erro.
        QVERIFY_THROWS_EXCEPTION(Erro, TFMXRecursosAPI(QStringLiteral("INTEGRACAO"), QStringLiteral("ECOTRACE"), 0));
        integracao::RegistraBanco(QStringLiteral("INTEGRACAO"), t.conexao.get());
        // The lowercase name finds the connection registered in uppercase, and DBNAME returns the
        // name in the case it was passed.
        TFMXRecursosAPI r(QStringLiteral("integracao"), QStringLiteral("ECOTRACE"), 0);
        QVERIFY(!r.IsDBX());
        QCOMPARE(r.DBNAME(), QStringLiteral("integracao"));
        QCOMPARE(r.SolicitaCodigoBarras(), QStringLiteral("/Ecotrace/SolicitaCodigoBarras"));
        // Null is registered under the name before t and its connection go out of scope at the end
        // of the slot.
        integracao::RegistraBanco(QStringLiteral("INTEGRACAO"), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestRecursos)
#include "test_recursos.moc"
