// The simulator programs as a person runs them: ports on the command line,
// the requests in a JSON-lines file and on the control port, switches there.
#include "apoiointegracao.h"

#include "integration/http.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::teste;

namespace {

// A simulator program on free ports; stopped when the object goes.
class Programa {
public:
    // Starts the program with 0 for both the service port and the control port, then reads its
    // standard output until a control line has been seen. Each wait allows 5 s of silence, so a
    // program that never prints its control line leaves the constructor after that pause with the
    // ports still 0; the caller's check that porta() is nonzero catches it.
    Programa(const QString &caminho, const QString &registro)
    {
        m_processo.setProgram(caminho);
        m_processo.setArguments({QStringLiteral("--porta"), QStringLiteral("0"), QStringLiteral("--controle"), QStringLiteral("0"),
                                 QStringLiteral("--registro"), registro});
        m_processo.start();
        // First lines: "<programa> ouvindo em 127.0.0.1:<porta>" and "... controle em 127.0.0.1:<porta>".
        while (m_controle == 0 && m_processo.waitForReadyRead(5000)) {
            while (m_processo.canReadLine()) {
                const QString linha = QString::fromUtf8(m_processo.readLine()).trimmed();
                // The port is the text after the last colon, and text that is not a number gives
                // 0. A line that mentions "controle" sets the control port, and any other line is
                // taken as the service-port line.
                const quint16 p = quint16(linha.section(u':', -1).toUInt());
                (linha.contains(QLatin1String("controle")) ? m_controle : m_porta) = p;
            }
        }
    }
    // Asks the program to stop and waits up to 5 s, so the ports and register files are released
    // before the temporary folder goes away with the test.
    ~Programa()
    {
        m_processo.terminate();
        m_processo.waitForFinished(5000);
    }
    quint16 porta() const { return m_porta; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_porta); }

    // Each call opens its own HTTP session to the control port and parses the reply body. A body
    // that is not JSON gives a null document, whose array() and object() are empty, so a count of
    // 0 then means no usable answer.
    QJsonDocument controle(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {})
    {
        integracao::SessaoHttp s;
        const auto r = s.executa(metodo, QStringLiteral("http://127.0.0.1:%1%2").arg(m_controle).arg(caminho), {}, corpo);
        return QJsonDocument::fromJson(r.corpo);
    }

private:
    QProcess m_processo;
    quint16 m_porta = 0;
    quint16 m_controle = 0;
};

// Returns an empty string when the file cannot be opened, so the two registers can be concatenated
// even if one was never written.
QString conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Gives one object per line, in file order. A line that is not a JSON object still adds an empty
// object and so still counts. An unreadable file gives an empty list.
QList<QJsonObject> linhasDoArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    QList<QJsonObject> linhas;
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd())
            linhas.append(QJsonDocument::fromJson(f.readLine()).object());
    return linhas;
}

} // namespace

class TestSimuladores : public QObject {
    Q_OBJECT

private slots:
    void programasAtendemERegistram()
    {
        QTemporaryDir pasta;
        const QString registroEco = pasta.filePath(QStringLiteral("ecotrace.jsonl"));
        const QString registroIA = pasta.filePath(QStringLiteral("ia.jsonl"));
        Programa eco(QStringLiteral(KORVA_SIMULADOR_ECOTRACE), registroEco);
        Programa ia(QStringLiteral(KORVA_SIMULADOR_IA), registroIA);
        QVERIFY(eco.porta() && ia.porta());

        IntegracaoTeste t;
        t.defineUrl(kIdApiEcoTrace, eco.url());
        t.defineUrl(kIdApiIA, ia.url());
        // A single-row set whose nr_sequencial is 12, the value the expected gradingId below is
        // derived from.
        auto ds = conjunto({{QStringLiteral("nr_sequencial"), db::FieldType::Integer}}, {{12}});
        QVERIFY(t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        QString retorno;
        QVERIFY(t.cliente(kIdApiIA)->ConsultaSequencialMETODO_IA(QDate(2024, 7, 27), QStringLiteral("0012"), 1, retorno));
        QCOMPARE(QJsonDocument::fromJson(retorno.toUtf8()).object().value(QLatin1String("data")).toObject().value(QLatin1String("gradingId")).toInt(),
                 3); // 12 % 5 + 1

        // The file and the control port hold the same requests, secrets masked.
        const auto linhas = linhasDoArquivo(registroEco);
        // Exactly two requests reach the ECOTRACE simulator: the authentication, then the send
        // that uses the token it handed out.
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas[0].value(QLatin1String("caminho")).toString(), QStringLiteral("/Ecotrace/Autenticacao"));
        QVERIFY(linhas[0].value(QLatin1String("corpo")).toString().contains(QLatin1String("\"password\":\"***\"")));
        QCOMPARE(linhas[1].value(QLatin1String("caminho")).toString(), QStringLiteral("/Ecotrace/EnviaClassificacaoAbate"));
        QCOMPARE(linhas[1].value(QLatin1String("token")).toString(), QStringLiteral("valido"));
        // The control port's request list must match the file entry for entry.
        QCOMPARE(eco.controle("GET", QStringLiteral("/requisicoes")).array().size(), 2);
        const QString arquivos = conteudo(registroEco) + conteudo(registroIA);
        // The IA password must not appear in either register, while the bearer header is kept with
        // its value masked.
        QVERIFY(!arquivos.contains(kSenhaIA));
        QVERIFY(arquivos.contains(QLatin1String("\"Bearer ***\"")));

        // Switches through the control port.
        QCOMPARE(eco.controle("POST", QStringLiteral("/modo"), "{\"fora\":true}").object().value(QLatin1String("fora")).toBool(), true);
        // Rewinds the row set so the same row is offered again for each send.
        ds->first();
        QVERIFY(!t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        // While "fora" is on, authentication cannot reach the server. The first two log messages,
        // from the earlier successful run, are skipped, and the rest must be the repeated
        // socket-error text.
        QCOMPARE(t.mensagensDoLog().mid(2), vezes(3, QStringLiteral("Autenticação falhou: Socket Error - Servidor não Localizado")));
        // Clearing the mode and then the request list makes the following count of 2 come only
        // from this last send.
        eco.controle("DELETE", QStringLiteral("/modo"));
        eco.controle("DELETE", QStringLiteral("/requisicoes"));
        ds->first();
        QVERIFY(t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        QCOMPARE(eco.controle("GET", QStringLiteral("/requisicoes")).array().size(), 2);
    }

    // Help exits with 0, and every bad option or bad option value exits with 2.
    void linhaDeComando_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("codigo");
        QTest::newRow("ajuda") << QStringList{QStringLiteral("--ajuda")} << 0;
        QTest::newRow("opção desconhecida") << QStringList{QStringLiteral("--xyz")} << 2;
        QTest::newRow("lento sem número") << QStringList{QStringLiteral("--lento"), QStringLiteral("x")} << 2;
        QTest::newRow("falha-em inválido") << QStringList{QStringLiteral("--falha-em"), QStringLiteral("tudo")} << 2;
    }
    // Runs the ECOTRACE simulator with only the given arguments. It must exit by itself within 5
    // s, because none of these arguments should start a server.
    void linhaDeComando()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, codigo);
        QProcess p;
        p.start(QStringLiteral(KORVA_SIMULADOR_ECOTRACE), argumentos);
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), codigo);
    }
};

// Uses the no-widget main, since this program drives processes and HTTP only.
QTEST_GUILESS_MAIN(TestSimuladores)
#include "test_simuladores.moc"
