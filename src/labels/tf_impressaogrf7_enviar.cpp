/*
 * Lists every file of the packages in the key 1 list of KORVA.CLAUSULA_IN, all marked to be sent,
 * and sends the marked ones one by one to the port in sPorta when Enviar is pressed. For each
 * file, enviaArquivo opens a CanalGRF on the port, writes the stored content, closes the channel,
 * marks the row as sent and records it in KORVA_PCP.ARQUIVOS_GRF_IMPRESSAO. A failure marks only
 * that row, and the loop moves on to the next file. The caller must call abreArquivos and set
 * sPorta before running the dialog; mmResultado gets one line per file tried.
 */
#include "labels/tf_impressaogrf7_enviar.h"

#include "labels/saidaimpressora.h"
#include "platform/portas.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva {

namespace {

// Every file starts marked (SELECIONADO 1); STATUS is a blank column of 254 characters that holds
// each row's outcome text.
const QString kArquivos = QStringLiteral(
    "SELECT 1 SELECIONADO, A.NOME_ARQUIVO, A.ID_ARQUIVOS_GRF, P.DESCRICAO DESCRICAO_PACOTE, RPAD(' ', 254) STATUS\n"
    "  FROM KORVA_PCP.ARQUIVOS_GRF A, KORVA_PCP.PACOTE_GRF P\n"
    " WHERE P.ID_PACOTE_GRF = A.ID_PACOTE_GRF\n"
    "   AND A.ID_PACOTE_GRF IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)\n"
    " ORDER BY A.ID_PACOTE_GRF, A.ID_ARQUIVOS_GRF");

// The content is read per file at send time, not with the list.
const QString kConteudo = QStringLiteral("SELECT A.ARQUIVO\n"
                                         "  FROM KORVA_PCP.ARQUIVOS_GRF A\n"
                                         " WHERE A.ID_ARQUIVOS_GRF = :ID_ARQUIVOS_GRF");

// The block commits each history row by itself, so files already sent stay recorded when a later
// file fails.
const QString kHistorico = QStringLiteral(
    "BEGIN\n"
    "  INSERT INTO korva_pcp.arquivos_grf_impressao\n"
    "    (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo,\n"
    "     data_impressao, usuario_impressao, estacao_trabalho, porta_impressao)\n"
    "  VALUES\n"
    "    (korva_pcp.sq_arquivos_grf_impressao.NEXTVAL, :id_arquivos_grf, :descricao_pacote, :nome_arquivo,\n"
    "     SYSDATE, TRIM(USER), :estacao_trabalho, :porta_impressao);\n"
    "  COMMIT;\n"
    "END;");

const QString kSelecionado = QStringLiteral("SELECIONADO");
const QString kStatus = QStringLiteral("STATUS");

// The port could not be opened for a file.
class AcessoNegado : public Erro {
public:
    // Thrown by enviaArquivo in place of any Erro raised while the channel opens, so the row shows
    // the fixed text Acesso Negado instead of the port's message.
    AcessoNegado() : Erro(QStringLiteral("Acesso Negado")) {}
};

// The way a graphics file reaches the printer. Unlike label printing, "PRN"
// is the system printer here, like "TSPRN"; any other name is the port's
// device, written in UTF-8.
class CanalGRF {
public:
    // Either path can throw: the system printer branch when that printer is unavailable, the
    // direct branch through abrirPorta.
    explicit CanalGRF(const QString &porta)
    {
        // Example: porta " prn" matches PRN because the comparison ignores case and surrounding
        // spaces, so it goes to the spooler's configured destination.
        if (platform::mesmaPorta(porta, platform::nomePortaSpooler()) || platform::mesmaPorta(porta, QStringLiteral("PRN"))) {
            m_spooler = true;
            m_destino = platform::destinoPorta(platform::nomePortaSpooler()).caminho;
            if (!impressoraDisponivel(m_destino))
                throw platform::ErroPorta(QStringLiteral("Erro de E/S na porta %1: impressora do sistema indisponível").arg(porta));
        } else {
            m_porta = platform::abrirPorta(porta);
        }
    }

    // For the system printer the text is only collected and reaches the printer in fechar; a
    // direct port receives the UTF-8 bytes at once.
    void escrever(const QString &texto)
    {
        if (m_spooler)
            m_documento += texto;
        else
            m_porta->escrever(texto.toUtf8());
    }

    void fechar()
    {
        if (!m_spooler) {
            m_porta->fechar();
            return;
        }
        // An empty document sends no job to the system printer.
        if (m_documento.isEmpty())
            return;
        ImprimeDocumentoTexto(linhasDoDocumento(m_documento), m_destino);
    }

private:
    static bool impressoraDisponivel(const QString &destino)
    {
        // A destination ending in .pdf counts as available without asking QPrinter; an empty
        // destination checks the default printer.
        if (destino.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            return true;
        QPrinter p;
        if (!destino.isEmpty())
            p.setPrinterName(destino);
        return p.isValid();
    }

    bool m_spooler = false;
    QString m_destino;
    QString m_documento;
    std::unique_ptr<platform::CanalPorta> m_porta;
};

} // namespace

TF_ImpressaoGRF7_Enviar::TF_ImpressaoGRF7_Enviar(QWidget *parent)
    : TDialogoEtiqueta(parent), cds_Arquivos(Global_Library->DBXConnection, kArquivos)
{
    setObjectName(QStringLiteral("F_ImpressaoGRF7_Enviar"));
    setWindowTitle(QStringLiteral("Selecionar Arquivos"));
    setTamanhoCliente(620, 420);
    btnConfirmar = adicionaBotao(QStringLiteral("btnConfirmar"), QStringLiteral("&Enviar"));

    auto *corpo = new QWidget(this);
    corpo->setGeometry(8, 46, 604, 366);
    DBGridArquivos = new QTableView(corpo);
    DBGridArquivos->setObjectName(QStringLiteral("DBGridArquivos"));
    DBGridArquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridArquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridArquivos->verticalHeader()->hide();
    DBGridArquivos->horizontalHeader()->setStretchLastSection(true);
    m_modelo = new ui::ModeloRowSet(DBGridArquivos);
    m_modelo->setColunaMarcacao(0);
    m_modelo->setRowSet(&cds_Arquivos);
    auto *titulos = new TitulosColunas({{kSelecionado, QString()},
                                        {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo GRF")},
                                        {QStringLiteral("ID_ARQUIVOS_GRF"), QStringLiteral("ID")},
                                        {QStringLiteral("DESCRICAO_PACOTE"), QStringLiteral("Pacote")},
                                        {kStatus, QStringLiteral("Status")}},
                                       DBGridArquivos);
    titulos->setSourceModel(m_modelo);
    DBGridArquivos->setModel(titulos);
    mmResultado = new QPlainTextEdit(corpo);
    mmResultado->setObjectName(QStringLiteral("mmResultado"));
    mmResultado->setReadOnly(true);
    auto *l = new QVBoxLayout(corpo);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(DBGridArquivos, 3);
    l->addWidget(mmResultado, 1);

    connect(btnConfirmar, &QToolButton::clicked, this, ui::guardado(this, [this] { btnConfirmarClick(); }));
}

TF_ImpressaoGRF7_Enviar::~TF_ImpressaoGRF7_Enviar() { m_modelo->setRowSet(nullptr); }

// Must run after the caller filled the key 1 list; the model reloads so the grid shows the rows
// read.
bool TF_ImpressaoGRF7_Enviar::abreArquivos()
{
    cds_Arquivos.open();
    m_modelo->recarregar();
    return !cds_Arquivos.isEmpty();
}

// Works on the row under the cursor of cds_Arquivos; its mark is left as it was, so a failed file
// stays selected for the next press.
void TF_ImpressaoGRF7_Enviar::marcaFalha(const QString &linha)
{
    mmResultado->appendPlainText(linha);
    cds_Arquivos.edit();
    cds_Arquivos.setValue(kStatus, QString::fromLatin1(kFalhou));
    cds_Arquivos.post();
}

void TF_ImpressaoGRF7_Enviar::enviaArquivo(const QString &estacao)
{
    // The GENERIC port is refused for each file: the error dialog appears and the thrown Erro
    // marks that file as failed.
    if (platform::mesmaPorta(sPorta, QStringLiteral("GENERIC"))) {
        const QString msg = QStringLiteral("Porta inválida! (") + sPorta + u')';
        ui::erro(this, msg);
        throw Erro(msg);
    }
    const QString nome = cds_Arquivos.text(QStringLiteral("NOME_ARQUIVO"));
    std::unique_ptr<CanalGRF> canal;
    // The channel is built inside the try but written outside it, so only errors while opening
    // become AcessoNegado.
    try {
        canal = std::make_unique<CanalGRF>(sPorta);
    } catch (const Erro &) {
        throw AcessoNegado();
    }

    db::Query q(Global_Library->DBXConnection, kConteudo);
    q.bind(QStringLiteral("ID_ARQUIVOS_GRF"), cds_Arquivos.value(QStringLiteral("ID_ARQUIVOS_GRF")), db::FieldType::Float);
    q.open();
    // A file removed since the list was read is not sent as an empty one.
    if (q.isEmpty())
        throw Erro(QStringLiteral("Registro do arquivo GRF não encontrado"));
    const QVariant arquivo = q.value(0);
    // A null stored file is sent as empty text.
    canal->escrever(db::isNull(arquivo) ? QString() : arquivo.toString());
    canal->fechar();

    // The row is marked before the history insert: SELECIONADO 0 keeps a file that reached the
    // printer out of the next Enviar press, while failed rows stay marked for a retry.
    mmResultado->appendPlainText(QStringLiteral("SUCESSO: Arquivo ") + nome + QStringLiteral(" OK!"));
    cds_Arquivos.edit();
    cds_Arquivos.setValue(kSelecionado, 0);
    cds_Arquivos.setValue(kStatus, QString::fromLatin1(kEnviado));
    cds_Arquivos.post();

    db::Query historico(Global_Library->DBXConnection, kHistorico);
    historico.bind(QStringLiteral("id_arquivos_grf"), cds_Arquivos.value(QStringLiteral("ID_ARQUIVOS_GRF")), db::FieldType::Float);
    historico.bind(QStringLiteral("descricao_pacote"), cds_Arquivos.value(QStringLiteral("DESCRICAO_PACOTE")), db::FieldType::String);
    historico.bind(QStringLiteral("nome_arquivo"), nome, db::FieldType::String);
    historico.bind(QStringLiteral("estacao_trabalho"), estacao, db::FieldType::String);
    historico.bind(QStringLiteral("porta_impressao"), sPorta, db::FieldType::String);
    historico.exec();
}

void TF_ImpressaoGRF7_Enviar::btnConfirmarClick()
{
    mmResultado->clear();
    bool algum = false;
    // This pass only checks that some row has a mark equal to 1, and stops at the first one found.
    for (int linha = 0; linha < cds_Arquivos.recordCount() && !algum; ++linha) {
        const QVariant marca = cds_Arquivos.valueAt(linha, kSelecionado);
        algum = !db::isNull(marca) && marca.toDouble() == 1;
    }
    if (!algum) {
        ui::aviso(this, QStringLiteral("É Necessário selecionar ao menos um arquivo!"));
        return;
    }

    const QString estacao = Global_Library->NomeEstacaoTrabalho();
    int falhas = 0;
    // The wait cursor lasts until the method returns.
    ui::CursorEspera espera;
    for (cds_Arquivos.first(); !cds_Arquivos.eof(); cds_Arquivos.next()) {
        const QVariant marca = cds_Arquivos.value(kSelecionado);
        if (db::isNull(marca) || marca.toDouble() != 1)
            continue;
        const QString nome = cds_Arquivos.text(QStringLiteral("NOME_ARQUIVO"));
        // Each file's errors are caught here, so one failing file does not stop the rest; the
        // handlers go from the most specific type to std::exception.
        try {
            enviaArquivo(estacao);
        } catch (const AcessoNegado &) {
            marcaFalha(QStringLiteral("FALHA: Acesso Negado. Arquivo ") + nome);
            ++falhas;
        } catch (const Erro &e) {
            marcaFalha(QStringLiteral("FALHA: ") + e.mensagem() + QStringLiteral(". Arquivo ") + nome);
            ++falhas;
        } catch (const std::exception &e) {
            marcaFalha(QStringLiteral("FALHA: ") + QString::fromUtf8(e.what()) + QStringLiteral(". Arquivo ") + nome);
            ++falhas;
        }
    }
    // The cursor returns to the first row and the grid is refreshed once, after every file was
    // tried.
    cds_Arquivos.first();
    m_modelo->atualizaTudo();
    if (falhas > 0)
        ui::aviso(this, QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));
    else
        ui::informacao(this, QStringLiteral("Procedimento de Envio concluído!"));
}

void TF_ImpressaoGRF7_Enviar::respondeTeste(const QVariant &)
{
    ui::protegido(this, [this] { btnConfirmarClick(); });
    ui::protegido(this, [this] { B_SairClick(); });
}

} // namespace korva
