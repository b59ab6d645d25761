/*
 * Reprints one classified label from a typed or scanned code. btnImprimeClick matches the first
 * four characters against registro_abate for the session company and DataAbate, rejecting the
 * dialog on no match. It then reads the date embedded in the code, which must equal DataAbate.
 * Finally it calls SegundaVia, when set, with the badge from the database, the chosen port and the
 * character at index 12, and accepts. FormKeyPress limits typing to digits, A and B, and editing
 * keys. The port panel is hidden here, so the port is empty unless that panel is made visible.
 */
#include "labels/tf_classificacaofinalsegundavia.h"

#include "session/globallibrary.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace korva {

namespace {

// Matches classified rows of the given slaughter date and company whose badge starts with :cracha,
// comparing a prefix of the badge's length.
const QString kValidaCracha = QStringLiteral("select r.cracha\n"
                                             "  from korva_pec.registro_abate r\n"
                                             " where r.classificado = 1\n"
                                             "   and r.data_classificacao is not null\n"
                                             "   and r.data_abate = :data_abate\n"
                                             "   and r.codigo_empresa = :codigo_empresa\n"
                                             "   and substr(r.cracha, 1, length(:cracha)) = :cracha");

// A short date as the workstation reads "dd/mm/yyyy": three groups of digits;
// a year of one or two digits falls within fifty years of the current one.
QDate leDataCurta(const QString &texto)
{
    const QStringList partes = texto.trimmed().split(u'/');
    if (partes.size() != 3)
        return {};
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const QString &p = partes[i];
        // An empty group, a group longer than four characters or any non-digit rejects the text.
        if (p.isEmpty() || p.size() > 4)
            return {};
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return {};
        n[i] = p.toInt();
    }
    int ano = n[2];
    if (partes[2].size() <= 2) {
        const int atual = QDate::currentDate().year();
        // With a current year of 2040, "95" becomes 2095, which is above 2090, so 1995; "10"
        // becomes 2010 and stays.
        ano += atual / 100 * 100;
        if (ano > atual + 50)
            ano -= 100;
        else if (ano <= atual - 50)
            ano += 100;
    }
    // Impossible days such as 31/02 give an invalid QDate, which the caller checks.
    return QDate(ano, n[1], n[0]);
}

} // namespace

TF_ClassificacaoFinalSegundaVia::TF_ClassificacaoFinalSegundaVia(QWidget *parent)
    : TDialogoEtiqueta(parent), Q_ValidaCracha(Global_Library->DBXConnection, kValidaCracha)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinalSegundaVia"));
    setWindowTitle(QStringLiteral("Classificação Final Segunda Via"));
    setTamanhoCliente(420, 196);
    btnImprime = adicionaBotao(QStringLiteral("btnImprime"), QStringLiteral("<F9> &Imprime"));
    btnImprime->setFixedWidth(qMax(90, btnImprime->sizeHint().width()));

    lblCracha = new QLabel(QStringLiteral("Crachá Identificador"), this);
    lblCracha->setObjectName(QStringLiteral("lblCracha"));
    lblCracha->setGeometry(8, 46, 200, 16);
    EditCracha = new QLineEdit(this);
    EditCracha->setObjectName(QStringLiteral("EditCracha"));
    EditCracha->setGeometry(8, 64, 404, 40);
    QFont f = EditCracha->font();
    f.setPointSize(16);
    f.setBold(true);
    EditCracha->setFont(f);
    // Pasted text is upper-cased too.
    connect(EditCracha, &QLineEdit::textEdited, EditCracha, [this](const QString &t) {
        if (t != t.toUpper()) {
            // setText moves the cursor to the end, so its position is restored.
            const int pos = EditCracha->cursorPosition();
            EditCracha->setText(t.toUpper());
            EditCracha->setCursorPosition(pos);
        }
    });

    pnlPortas = new QWidget(this);
    pnlPortas->setObjectName(QStringLiteral("pnlPortas"));
    pnlPortas->setGeometry(8, 114, 404, 70);
    rgImprimir = new GrupoImprimir(pnlPortas);
    rgImprimir->setGeometry(0, 0, 404, 64);
    pnlPortas->hide();

    connect(btnImprime, &QToolButton::clicked, this, ui::guardado(this, [this] { btnImprimeClick(); }));
}

QDate TF_ClassificacaoFinalSegundaVia::dataDoCodigo(const QString &codigo, QString *textoData)
{
    // Characters 4–5 are the day, 6–7 the month and 8–11 the year; mid returns empty text past the
    // end, so a short code gives an invalid date.
    const QString texto = codigo.mid(4, 2) + u'/' + codigo.mid(6, 2) + u'/' + codigo.mid(8, 4);
    if (textoData)
        *textoData = texto;
    return leDataCurta(texto);
}

void TF_ClassificacaoFinalSegundaVia::FormShow() { EditCracha->setFocus(); }

void TF_ClassificacaoFinalSegundaVia::btnImprimeClick()
{
    // Empty text does nothing; the check then uses the trimmed text.
    if (EditCracha->text().isEmpty())
        return;
    const QString codigo = EditCracha->text().trimmed();

    // Closed before rebinding so each attempt runs with fresh parameters.
    Q_ValidaCracha.close();
    Q_ValidaCracha.bind(QStringLiteral("data_abate"), DataAbate, db::FieldType::DateTime);
    Q_ValidaCracha.bind(QStringLiteral("codigo_empresa"), Global_Library->EmpresaSessao(), db::FieldType::Integer);
    Q_ValidaCracha.bind(QStringLiteral("cracha"), codigo.left(4), db::FieldType::String);
    Q_ValidaCracha.open();
    // An unknown badge ends the dialog rather than letting the operator retry.
    if (Q_ValidaCracha.isEmpty()) {
        ui::erro(this, QStringLiteral("Cracha não encontrado!"));
        reject();
        return;
    }

    QString textoData;
    const QDate data = dataDoCodigo(codigo, &textoData);
    // An unreadable date only warns and keeps the text; a readable date that differs from
    // DataAbate clears it.
    if (!data.isValid()) {
        ui::aviso(this, QStringLiteral("Data inválida"));
        return;
    }
    if (data != DataAbate) {
        ui::erro(this, QStringLiteral("Data Etiqueta Inválida :") + textoData);
        EditCracha->clear();
        EditCracha->setFocus();
        return;
    }

    // The port stays empty unless the panel is shown and "Porta" is chosen.
    const QString porta = !pnlPortas->isHidden() && rgImprimir->rbPorta->isChecked() ? rgImprimir->cmbPortas->currentText()
                                                                                     : QString();
    // The badge comes from the first matching row, not from the typed prefix.
    const QString cracha = Q_ValidaCracha.text(QStringLiteral("CRACHA"));
    if (SegundaVia)
        SegundaVia(cracha, porta, codigo.mid(12, 1));
    accept();
}

void TF_ClassificacaoFinalSegundaVia::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TDialogoEtiqueta::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F9) {
        Key = 0;
        btnImprimeClick();
    }
}

void TF_ClassificacaoFinalSegundaVia::FormKeyPress(QChar &Key)
{
    if (focusWidget() == EditCracha) {
        // Digits, the side letters, backspace and copy, cut and paste.
        const char16_t c = Key.unicode();
        // Lower-case a and b become upper case; 8, 3, 24 and 22 are backspace and Ctrl+C, Ctrl+X
        // and Ctrl+V, and 13 lets Enter through.
        if (c == u'a' || c == u'b')
            Key = QChar(c - (u'a' - u'A'));
        else if (!((c >= u'0' && c <= u'9') || c == u'A' || c == u'B' || c == 8 || c == 3 || c == 24 || c == 22 || c == 13))
            Key = QChar();
        // Refused keys are nulled and swallowed before the base handler.
        if (Key.isNull())
            return;
    }
    TDialogoEtiqueta::FormKeyPress(Key);
}

void TF_ClassificacaoFinalSegundaVia::respondeTeste(const QVariant &resposta)
{
    if (resposta.userType() == QMetaType::QString)
        EditCracha->setText(resposta.toString());
    ui::protegido(this, [this] { btnImprimeClick(); });
    // If the print attempt left the dialog open, it is closed so the test does not wait.
    if (!fechado())
        B_SairClick();
}

} // namespace korva
