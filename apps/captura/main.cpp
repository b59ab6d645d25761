// korva-captura: a picture of the whole display, for a person who runs the
// workstation on a virtual display (no monitor) and wants to see it.
//   korva-captura [ARQUIVO.png]      (default: tela.png in the current folder)
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString arquivo = args.value(0, QStringLiteral("tela.png"));
    QScreen *tela = QGuiApplication::primaryScreen();
    if (!tela) {
        err << "Nenhuma tela disponível (DISPLAY?).\n";
        return 1;
    }
    const QPixmap foto = tela->grabWindow(0);
    if (foto.isNull() || !foto.save(arquivo)) {
        err << "Não foi possível gravar " << arquivo << "\n";
        return 1;
    }
    QTextStream(stdout) << arquivo << "\n";
    return 0;
}
