// The demo day's integration rows: every resource the client looks up is
// registered, the simulators serve every one of them, and both API rows point
// at the ports the simulator programs listen on by default.
#include "apoiointegracao.h"

#include "dbtool/demo.h"
#include "integration/autenticacao.h"

using namespace korva;
using db::FieldType;

class TestDemoIntegracao : public QObject {
    Q_OBJECT

private slots:
    // Builds the demo database for one day and station, checks the ports its two API rows carry,
    // then runs every client operation once against live simulators.
    void demoRegistraTudoQueOClienteUsa()
    {
        teste::BancoTeste b;
        dbtool::OpcoesDemo o;
        o.dia = QDate(2026, 12, 15);
        o.estacao = QStringLiteral("ESTACAO01");
        o.senhaEcotrace = QStringLiteral("s1");
        o.senhaIa = QStringLiteral("s2");
        // The two passwords are given only so the demo has credentials to store; nothing in this
        // test reads them back.
        dbtool::gerarDemo(b.fx(), o);
        auto c = b.conectar();
        // The IA API row's id is read from the company 1 parameters rather than fixed, so the
        // checks follow whatever id the demo assigned.
        const int idApiIA = db::Query(*c, QStringLiteral("SELECT ID_API_CLASS_AUTO_CARCACA FROM KORVA_PEC.PARAMETROS "
                                                         "WHERE CODIGO_EMPRESA = 1")).scalar().toInt();

        // The programs' default ports.
        QCOMPARE(TFMXAutenticacao(*c, 0, QStringLiteral("ECOTRACE"), 1).PortaInteira(), 18080);
        // The port checks run before the URL rewrites below, because those rewrites replace the
        // demo's URLs with the simulators' free ports.
        QCOMPARE(TFMXAutenticacao(*c, idApiIA, QStringLiteral("ECOTRACE"), 1).PortaInteira(), 18081);

        // Every operation of the client against simulators on free ports.
        sim::ServicoEmThread eco(sim::TipoServico::EcoTrace), ia(sim::TipoServico::ClassificacaoIA);
        db::Query(*c, QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE ID_INTEGRACAO_API = 1"))
            .bind(QStringLiteral("U"), eco.url())
            .exec();
        // The IA row is found by the id read from PARAMETROS; the EcoTrace row is row 1.
        db::Query(*c, QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE ID_INTEGRACAO_API = :ID"))
            .bind(QStringLiteral("U"), ia.url())
            .bind(QStringLiteral("ID"), idApiIA)
            .exec();
        // Each call builds a fresh client bound to this connection, so no state carries from one
        // operation to the next.
        auto cliente = [&](int idApi) { return teste::clienteDaEstacao(*c, idApi); };
        // Each operation gets a new one-row set on its first row, since a send can leave the
        // cursor at the end, as the classification send does.
        auto ds = [] {
            return teste::conjunto({{QStringLiteral("DATA_ABATE"), FieldType::DateTime},
                          {QStringLiteral("SEQUENCIA"), FieldType::Integer},
                          {QStringLiteral("CARCACA"), FieldType::Integer},
                          {QStringLiteral("PESO"), FieldType::Float},
                          {QStringLiteral("nr_lote_abate"), FieldType::String}},
                                   {{QDate(2026, 12, 15), 12, 1, 130.5, QStringLiteral("345-2")}});
        };
        QVERIFY(cliente(0)->EnviaClassificaoAbateEcotraceMETODO(ds().get()));
        QVERIFY(cliente(0)->EnviaCorrelacionamentoAbateEcotraceMETODO(ds().get()));
        QVERIFY(cliente(0)->SolicitaCodigoBarrasEcotraceMETODO(ds().get()));
        QVERIFY(cliente(0)->EscalaAbateEcotraceMETODO(ds().get(), nullptr));
        QVERIFY(cliente(0)->CancelaPesoEcotraceMETODO(ds().get()));
        QVERIFY(cliente(0)->CancelaPesoMortoEcotraceMETODO());
        QVERIFY(cliente(0)->AtualizaPesoEcotraceMETODO(ds().get()));
        QVERIFY(cliente(0)->AtualizaPesoResgateEcotraceMETODO(ds().get()));
        QString retorno;
        QVERIFY(cliente(idApiIA)->ConsultaSequencialMETODO_IA(QDate(2026, 12, 15), QStringLiteral("12"), 1, retorno));
        // Eight EcoTrace operations plus one IA query give nine "Executada" rows; a missing
        // resource or a failed call would lower the count.
        QCOMPARE(db::Query(*c, QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Executada'"))
                     .scalar()
                     .toInt(),
                 9);
    }
};

QTEST_GUILESS_MAIN(TestDemoIntegracao)
#include "test_demointegracao.moc"
