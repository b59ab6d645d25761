// The side's occurrence list before the save: noted once per side, taken out
// only when there; in memory, no database and no widget.
#include "regras/ocorrencias.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

// The tests run anotaOcorrencia against an in-memory db::RowSet that prepara builds, then read the
// rows back with conteudo in the same "id banda codigo" text form.
class TestOcorrencias : public QObject {
    Q_OBJECT

    // The list as the screen keeps it: made once, closed until the first note.
    static void prepara(db::RowSet &lista, const QStringList &linhas)
    {
        // The three columns match what anotaOcorrencia reads and writes. With no lines, the set is
        // created and then closed, as the screen leaves it before its first note.
        lista.createDataSet({{QStringLiteral("ID_OCORRENCIA_QUALIDADE"), db::FieldType::Float},
                             {QStringLiteral("BANDA"), db::FieldType::String},
                             {QStringLiteral("CODIGO"), db::FieldType::String}});
        if (linhas.isEmpty()) {
            lista.close();
            return;
        }
        for (const QString &l : linhas) { // "id banda codigo", a blank in the side written "_"
            const QStringList p = l.split(u' ');
            // Each line is appended and posted in turn, so rows keep the order given.
            lista.append();
            lista.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), p[0].toDouble());
            // The "_" becomes a blank, so a banda stored as "A " can be seeded; conteudo reverses
            // this when it reads the rows back.
            lista.setValue(QStringLiteral("BANDA"), QString(p[1]).replace(u'_', u' '));
            lista.setValue(QStringLiteral("CODIGO"), p[2]);
            lista.post();
        }
    }
    static QStringList conteudo(const db::RowSet &lista)
    {
        QStringList r;
        // The id prints through arg's default 'g' format, so 7.0 becomes "7" and rows compare as
        // "7 A HEM".
        for (int i = 0; i < lista.recordCount(); ++i)
            r << QStringLiteral("%1 %2 %3").arg(lista.valueAt(i, QStringLiteral("ID_OCORRENCIA_QUALIDADE")).toDouble())
                     .arg(lista.valueAt(i, QStringLiteral("BANDA")).toString().replace(u' ', u'_'), lista.valueAt(i, QStringLiteral("CODIGO")).toString());
        return r;
    }

private slots:
    void anota_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QVariant>("chave"); // the occurrence chosen
        QTest::addColumn<bool>("remover");
        QTest::addColumn<QStringList>("depois");
        QTest::addColumn<QString>("recusa");
        // Both refusal texts name the code HEM and the banda and end with a blank; they must match
        // the rule's text character for character.
        const QString ja = QStringLiteral("Operação não permitida! Já adicionado a ocorrência HEM para a banda A. Por favor verifique. ");
        const QString nao = QStringLiteral("Operação não permitida! Não localizado a Ocorrência HEM para a banda B. Por favor verifique. ");
        // The first note on a closed list opens it and adds a row. The same id on another banda is
        // a separate note, so "B" is added beside "A".
        QTest::newRow("primeira, lista fechada") << QStringList{} << "A" << QVariant(7.0) << false << QStringList{"7 A HEM"} << "";
        QTest::newRow("outra banda") << QStringList{"7 A HEM"} << "B" << QVariant(7.0) << false << QStringList{"7 A HEM", "7 B HEM"} << "";
        // A repeat on the same banda is refused and the list is unchanged. With a null key the
        // call does nothing and returns no refusal.
        QTest::newRow("repetida na banda") << QStringList{"7 A HEM"} << "A" << QVariant(7.0) << false << QStringList{"7 A HEM"} << ja;
        QTest::newRow("nenhuma escolhida") << QStringList{"7 A HEM"} << "A" << QVariant() << false << QStringList{"7 A HEM"} << "";
        // A stored "A " counts as banda "A", so the trailing blank does not let a duplicate in.
        QTest::newRow("banda com espaço na lista") << QStringList{"7 A_ HEM"} << "A" << QVariant(7.0) << false << QStringList{"7 A_ HEM"} << ja;
        // Removal deletes only the row of the given banda. A missing row, or a list that is still
        // closed, gives the "não localizado" refusal.
        QTest::newRow("remove a da banda") << QStringList{"7 A HEM", "7 B HEM"} << "B" << QVariant(7.0) << true << QStringList{"7 A HEM"} << "";
        QTest::newRow("remove o que não há") << QStringList{"7 A HEM"} << "B" << QVariant(7.0) << true << QStringList{"7 A HEM"} << nao;
        QTest::newRow("remove de lista fechada") << QStringList{} << "B" << QVariant(7.0) << true << QStringList{} << nao;
    }
    void anota()
    {
        QFETCH(QStringList, antes);
        QFETCH(QString, banda);
        QFETCH(QVariant, chave);
        QFETCH(bool, remover);
        QFETCH(QStringList, depois);
        QFETCH(QString, recusa);
        db::RowSet lista;
        prepara(lista, antes);
        const Resposta r = anotaOcorrencia(lista, banda, chave, QStringLiteral("HEM"), remover);
        // An empty Resposta means accepted; a value is the refusal to show.
        QCOMPARE(r.has_value(), !recusa.isEmpty());
        if (r) {
            QCOMPARE(r->texto, recusa);
            // Every refusal here uses font 10, is shown as a label, and does not close by itself.
            QCOMPARE(r->fonte, 10);
            QVERIFY(r->rotulo);
            QVERIFY(!r->autoFechar);
        }
        QCOMPARE(conteudo(lista), depois);
    }
};

QTEST_GUILESS_MAIN(TestOcorrencias)
#include "test_ocorrencias.moc"
