// The database tool as the demo's scripts and a newcomer run it: a new demo
// day in the folder, the demo's day in the tools, a folder that is not there.
#include "db/erros.h"
#include "dbtool/fixture.h"
#include "integration/fila.h"
#include "platform/configuracao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace korva;

// Runs the tool's executable as a separate process against a demo folder inside one temporary
// directory; init makes a fresh 14/12/2026 demo day there before each test and cleanup deletes
// that folder and its ".anterior" sibling, so every test starts from the same day.
class TestFerramenta : public QObject {
    Q_OBJECT

    struct Saida {
        // Stays -1 when the process does not finish in time, because korvaDb then returns a
        // default Saida; a test comparing the code with 0, 1 or 3 then fails instead of passing on
        // a hung tool.
        int codigo = -1;
        QString texto; // standard output and error
    };
    // Starts the executable whose path the build passes as KORVA_DB with the given arguments and
    // waits up to two minutes for it.
    static Saida korvaDb(const QStringList &args)
    {
        QProcess p;
        // Merged channels put error lines into the same text the tests compare, in the order the
        // tool wrote them.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KORVA_DB), args);
        // A tool still running after 120000 ms gives code -1 and empty text.
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }
    // Whole file decoded as UTF-8, or an empty string when it cannot be opened, so a missing file
    // compares equal to an empty one.
    static QString lido(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The folder's database, logged in with the credentials the tool kept.
    dbtool::Fixture banco()
    {
        // Read again on every call, because each new day writes a new role password into
        // credenciais.ini.
        QSettings s(arquivo(QStringLiteral("credenciais.ini")), QSettings::IniFormat);
        dbtool::Credenciais c;
        c.usuario = s.value(QStringLiteral("banco/usuario")).toString();
        c.senha = s.value(QStringLiteral("banco/senha")).toString();
        c.senhaPapel = s.value(QStringLiteral("banco/senha_papel")).toString();
        return dbtool::Fixture(pasta(), c);
    }

    // The demo folder and every other folder the tests make live under this one directory, which
    // goes with the test object.
    QTemporaryDir m_tmp;
    QString pasta() const { return m_tmp.path() + QStringLiteral("/demo"); }
    QString arquivo(const QString &nome) const { return QDir(pasta()).filePath(nome); }
    // The station's queue where the tool and the library look for it.
    QString fila() const
    {
        // The configuration file is pointed at the demo folder's ini only while arquivoFila
        // resolves the queue path, then reset with an empty name so nothing later in the process
        // sees it.
        platform::definirArquivoConfiguracao(arquivo(QStringLiteral("classificacaofinal.ini")));
        const QString nome = integracao::arquivoFila();
        platform::definirArquivoConfiguracao(QString());
        return nome;
    }

    // A station queue with one item: "pendente", "enviado" or "recusado".
    void filaComUmItem(const QString &estado)
    {
        // The marks below use itens[0].id after enfileira, so they read the id from the list
        // passed to it, not from item.
        integracao::FilaRastreabilidade f(fila());
        integracao::ItemFila item;
        item.empresa = 1;
        item.identificador = QStringLiteral("Lote 2002-2 - Sequêncial 37 - Banda 1");
        item.payload = QStringLiteral("{}");
        QList<integracao::ItemFila> itens{item};
        f.enfileira(itens);
        // Any other state, such as "pendente", leaves the item queued and unsent.
        if (estado == u"enviado")
            f.marcaEnviado(itens[0], itens[0].id);
        if (estado == u"recusado")
            f.marcaRecusado(itens[0].id, QStringLiteral("success: false"));
    }

private slots:
    // The exact one-line output is what novo-dia prints on a folder that cleanup emptied, with no
    // earlier day to mention.
    void init()
    {
        const Saida s = korvaDb({QStringLiteral("novo-dia"), pasta(), QStringLiteral("--dia"), QStringLiteral("14/12/2026")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.texto, QStringLiteral("Dia de demonstração: 14/12/2026.\n"));
    }
    void cleanup()
    {
        // The ".anterior" folder is what novo-dia sets aside while replacing a day, and
        // novoDiaInterrompido makes one by hand.
        QDir(pasta()).removeRecursively();
        QDir(pasta() + QStringLiteral(".anterior")).removeRecursively();
    }

    // The next day keeps what the station was set to, with the new database's role password.
    void novoDiaMantemAConfiguracaoDaEstacao()
    {
        {
            // Scoped so QSettings writes the file when destroyed, before the tool starts and reads
            // it.
            QSettings s(arquivo(QStringLiteral("classificacaofinal.ini")), QSettings::IniFormat);
            s.setValue(QStringLiteral("integracao/envio"), QStringLiteral("fila"));
            s.setValue(QStringLiteral("portas/LPT2"), QStringLiteral("tcp://127.0.0.1:9202"));
        }
        // Company 2's printer port, as its first start asks for it.
        banco().exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET PORTA_IMPRESSORA_1 = 'LPT2' WHERE ID_PARAMETRO_BALANCA = "
                                    "(SELECT MIN(ID_PARAMETRO_BALANCA) FROM KORVA_PCP.PARAMETRO_BALANCA WHERE CODIGO_EMPRESA = 2)"));
        // A PORT.INI the new day must carry over byte for byte.
        QFile port(arquivo(QStringLiteral("PORT.INI")));
        QVERIFY(port.open(QIODevice::WriteOnly));
        port.write("[IMPRESSORA]\nPORTA=LPT1\n");
        port.close();
        // The old day's role password, compared below to show the new database got a different
        // one.
        const QString senhaAntes = QSettings(arquivo(QStringLiteral("credenciais.ini")), QSettings::IniFormat)
                                       .value(QStringLiteral("banco/senha_papel"))
                                       .toString();

        const Saida s = korvaDb({QStringLiteral("novo-dia"), pasta(), QStringLiteral("--dia"), QStringLiteral("15/12/2026")});
        QCOMPARE(s.codigo, 0);
        QCOMPARE(s.texto, QStringLiteral("Preparando um novo dia de demonstração (15/12/2026; o anterior era 14/12/2026), "
                                         "com a configuração da estação.\n"));
        QCOMPARE(lido(arquivo(QStringLiteral("dia"))), QStringLiteral("15/12/2026\n"));
        QSettings ini(arquivo(QStringLiteral("classificacaofinal.ini")), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("integracao/envio")).toString(), QStringLiteral("fila"));
        QCOMPARE(ini.value(QStringLiteral("portas/LPT2")).toString(), QStringLiteral("tcp://127.0.0.1:9202"));
        // LPT1 was never set here: its value comes from the tool's new configuration, while the
        // LPT2 entry set above is kept.
        QCOMPARE(ini.value(QStringLiteral("portas/LPT1")).toString(), QStringLiteral("tcp://127.0.0.1:9101"));
        const QString senhaNova = QSettings(arquivo(QStringLiteral("credenciais.ini")), QSettings::IniFormat)
                                      .value(QStringLiteral("banco/senha_papel"))
                                      .toString();
        QVERIFY(senhaNova != senhaAntes);
        // The station's ini gets the same role password the credentials file now holds.
        QCOMPARE(ini.value(QStringLiteral("banco/senha_papel")).toString(), senhaNova);
        QCOMPARE(lido(arquivo(QStringLiteral("PORT.INI"))), QStringLiteral("[IMPRESSORA]\nPORTA=LPT1\n"));
        // The printer port set in the old database for company 2 is found again in the new
        // database.
        QCOMPARE(banco().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PCP.PARAMETRO_BALANCA "
                                               "WHERE CODIGO_EMPRESA = 2 AND PORTA_IMPRESSORA_1 = 'LPT2'")).toInt(), 1);
        // Neither group nor others may read the ini, which now holds the role password.
        QCOMPARE(QFile::permissions(arquivo(QStringLiteral("classificacaofinal.ini"))) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }

    // A queue with items still to send keeps the whole day, database and queue.
    void filaPendenteMantemODia_data()
    {
        QTest::addColumn<QString>("fila"); // "", "enviado", "pendente", "recusado", "danificada", "ilegível"
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        const QString continua = QStringLiteral("O dia de demonstração 14/12/2026 continua, com o seu banco e a sua fila: nada foi apagado.");
        QTest::newRow("sem fila") << QString() << 0 << QStringLiteral("Preparando um novo dia");
        QTest::newRow("tudo enviado") << QStringLiteral("enviado") << 0 << QStringLiteral("Preparando um novo dia");
        // %1 is filled with the queue path by the test before it searches the output.
        QTest::newRow("um pendente") << QStringLiteral("pendente") << 3
                                     << QStringLiteral("A fila de rastreabilidade da estação tem 1 item para enviar (%1).\n") + continua;
        // For the unreadable and the damaged queue only a fragment of the message is checked.
        QTest::newRow("fila ilegível") << QStringLiteral("ilegível") << 3 << QStringLiteral("não pôde ser lida");
        // Refused items wait for IT, a damaged file set aside for a look: a new day would delete them.
        QTest::newRow("um recusado") << QStringLiteral("recusado") << 3
                                     << QStringLiteral("A fila de rastreabilidade da estação tem 0 itens para enviar e 1 recusado pelo "
                                                       "serviço, à espera do TI (%1: korva-db fila --reenviar-recusados ou --descartar).\n")
                + continua;
        QTest::newRow("fila danificada guardada") << QStringLiteral("danificada") << 3 << QStringLiteral("arquivos danificados guardados");
    }
    void filaPendenteMantemODia()
    {
        QFETCH(QString, fila);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        // The queue's folder may not exist yet when no item was queued, so it is made first; 4096
        // 'x' bytes at the queue's path cannot be read as a queue.
        if (fila == u"ilegível") {
            QVERIFY(QDir().mkpath(QFileInfo(this->fila()).absolutePath()));
            QFile f(this->fila());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (fila == u"danificada") {
            // A queue holding only a sent item, next to a set-aside damaged copy named after it;
            // the copy alone must keep the day.
            filaComUmItem(QStringLiteral("enviado"));
            QFile f(this->fila() + QStringLiteral(".danificado-20261214-101500"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (!fila.isEmpty()) {
            filaComUmItem(fila);
        }
        // Byte snapshots of queue and database: on a refusal both must be unchanged after each
        // run. A missing queue reads as an empty string.
        const QByteArray filaAntes = lido(this->fila()).toUtf8();
        const QByteArray bancoAntes = lido(arquivo(QStringLiteral("korva_pec.db"))).toUtf8();
        // Two runs show a refusal holds again on the next start; a successful run breaks out after
        // the first, since the day has then changed.
        for (int vez = 0; vez < 2; ++vez) {
            QStringList args{QStringLiteral("novo-dia"), pasta(), QStringLiteral("--dia"), QStringLiteral("15/12/2026")};
            const Saida s = korvaDb(args);
            QCOMPARE(s.codigo, codigo);
            QVERIFY2(s.texto.contains(mensagem.contains(u"%1") ? mensagem.arg(this->fila()) : mensagem), qPrintable(s.texto));
            if (codigo == 0)
                break;
            // Kept: the same day, the same files; and so on the next start.
            QCOMPARE(lido(arquivo(QStringLiteral("dia"))), QStringLiteral("14/12/2026\n"));
            QCOMPARE(lido(this->fila()).toUtf8(), filaAntes);
            QCOMPARE(lido(arquivo(QStringLiteral("korva_pec.db"))).toUtf8(), bancoAntes);
        }
        // Only a successful run moves the day file to 15/12/2026.
        if (codigo == 0)
            QCOMPARE(lido(arquivo(QStringLiteral("dia"))), QStringLiteral("15/12/2026\n"));
    }

    // A folder that is not a demo's is never emptied for a new day.
    void novoDiaNaoApagaOutraPasta()
    {
        // A folder with a user's file but none of a demo's; novo-dia must exit with 1 and leave
        // notas.txt as it was.
        const QString outra = m_tmp.path() + QStringLiteral("/documentos");
        QVERIFY(QDir().mkpath(outra));
        QFile f(QDir(outra).filePath(QStringLiteral("notas.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("importante\n");
        f.close();
        const Saida s = korvaDb({QStringLiteral("novo-dia"), outra, QStringLiteral("--dia"), QStringLiteral("15/12/2026")});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.texto.contains(QStringLiteral("não é de uma demonstração")), qPrintable(s.texto));
        QCOMPARE(lido(f.fileName()), QStringLiteral("importante\n"));
    }

    // A new day killed midway: the last day set aside comes back with its
    // settings, or a new day already complete stays; nothing is left behind.
    void novoDiaInterrompido_data()
    {
        QTest::addColumn<bool>("novoCompleto");
        QTest::newRow("morto ao preparar o novo dia") << false;
        QTest::newRow("morto ao apagar o dia anterior") << true;
    }
    void novoDiaInterrompido()
    {
        QFETCH(bool, novoCompleto);
        {
            QSettings s(arquivo(QStringLiteral("classificacaofinal.ini")), QSettings::IniFormat);
            s.setValue(QStringLiteral("integracao/envio"), QStringLiteral("fila"));
        }
        const QString anterior = pasta() + QStringLiteral(".anterior");
        // The state a killed novo-dia leaves: the old day renamed to ".anterior" and a new folder
        // in its place.
        QVERIFY(QDir().rename(pasta(), anterior));
        QVERIFY(QDir().mkpath(pasta()));
        // A complete new day, its dia and main.db present; removing the ini from ".anterior" means
        // any "fila" setting found afterwards could only come from the set-aside day, and none
        // may.
        if (novoCompleto) {
            QVERIFY(QFile::copy(QDir(anterior).filePath(QStringLiteral("dia")), arquivo(QStringLiteral("dia"))));
            QVERIFY(QFile::remove(QDir(anterior).filePath(QStringLiteral("classificacaofinal.ini"))));
            QVERIFY(QFile::copy(QDir(anterior).filePath(QStringLiteral("main.db")), arquivo(QStringLiteral("main.db"))));
        } else {
            // A truncated main.db of 100 bytes, as if killed while writing it; the tool must bring
            // back ".anterior" with its ini.
            QFile parcial(arquivo(QStringLiteral("main.db")));
            QVERIFY(parcial.open(QIODevice::WriteOnly));
            parcial.write(QByteArray(100, '\0'));
        }
        const Saida s = korvaDb({QStringLiteral("novo-dia"), pasta(), QStringLiteral("--dia"), QStringLiteral("15/12/2026")});
        QVERIFY2(s.codigo == 0, qPrintable(s.texto));
        // Either way the set-aside folder is gone after the run.
        QVERIFY(!QFileInfo::exists(anterior));
        QCOMPARE(lido(arquivo(QStringLiteral("dia"))), QStringLiteral("15/12/2026\n"));
        QSettings ini(arquivo(QStringLiteral("classificacaofinal.ini")), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("integracao/envio")).toString(), novoCompleto ? QString() : QStringLiteral("fila"));
    }

    // The tools work on the demo's day, not the calendar's, and say which.
    void ferramentasUsamODiaDaDemonstracao()
    {
        // Two free sides of company 1; the heading names the demo day 14/12/2026, not today's
        // date.
        const Saida livres = korvaDb({QStringLiteral("livres"), pasta(), QStringLiteral("--empresa"), QStringLiteral("1"),
                                      QStringLiteral("--quantos"), QStringLiteral("2")});
        QCOMPARE(livres.codigo, 0);
        QCOMPARE(livres.texto, QStringLiteral("Lados livres da empresa 1 no dia de abate 14/12/2026\n1037 A\n1037 B\n"));
        const Saida resumo = korvaDb({QStringLiteral("resumo"), pasta()});
        QCOMPARE(resumo.codigo, 0);
        QVERIFY2(resumo.texto.startsWith(QStringLiteral("Dia de abate da demonstração...... 14/12/2026 (não é hoje)\n")),
                 qPrintable(resumo.texto));
        QVERIFY2(resumo.texto.contains(QStringLiteral("Próximos lados livres, empresa 2.. 3011, 3012")), qPrintable(resumo.texto));
    }

    // A folder that is not there, or holds no database, is named as such.
    void pastaSemBanco_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("pastaExiste");
        QTest::addColumn<QString>("mensagem");
        // Each command is tried on a missing folder and on an empty one; %1 in the message is the
        // folder path.
        for (const char *c : {"resumo", "livres", "linha", "integracao", "fila"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, pasta que não existe").arg(QLatin1String(c))))
                << QString::fromLatin1(c) << false << QStringLiteral("Erro: A pasta %1 não existe");
            QTest::newRow(qPrintable(QStringLiteral("%1, pasta vazia").arg(QLatin1String(c))))
                << QString::fromLatin1(c) << true << QStringLiteral("Erro: A pasta %1 não tem um banco embarcado (main.db)");
        }
    }
    void pastaSemBanco()
    {
        QFETCH(QString, comando);
        QFETCH(bool, pastaExiste);
        QFETCH(QString, mensagem);
        const QString outra = m_tmp.path() + QStringLiteral("/outra");
        if (pastaExiste)
            QVERIFY(QDir().mkpath(outra));
        // Only the command and the folder are passed, with no other option.
        const Saida s = korvaDb({comando, outra});
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.texto.startsWith(mensagem.arg(outra)), qPrintable(s.texto));
        QVERIFY(QFileInfo::exists(outra) == pastaExiste); // nothing created
        QDir(outra).removeRecursively();
    }
};

// QCoreApplication is enough for QProcess; no GUI application is created.
QTEST_GUILESS_MAIN(TestFerramenta)
#include "test_ferramenta.moc"
