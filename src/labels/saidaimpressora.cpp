/*
 * Sends label text to a printer port through TCanalImpressora. abrir asks the platform layer
 * whether the port is a raw channel or the system spooler. escrever encodes the text and either
 * writes it straight to the raw channel or collects it in m_documento. fechar closes the raw
 * channel, or splits the collected text into lines and prints them with QPainter as one document.
 * Spooled text reaches the printer only in fechar, so the channel must be closed, explicitly or by
 * the destructor, for it to print. EnviaTextoImpressora runs the whole open, write and close
 * sequence for one label.
 */
#include "labels/saidaimpressora.h"

#include "db/erros.h"
#include "labels/paginacodigo.h"
#include "platform/portas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace korva {

QString TrimEtiqueta(const QString &s)
{
    qsizetype ini = 0, fim = s.size();
    // Every character at or below U+0020 counts as a blank, so tabs, CR and LF go too: "\t
    // ABC\r\n" gives "ABC", and an all-blank string gives an empty one.
    while (ini < fim && s.at(ini).unicode() <= u' ')
        ++ini;
    while (fim > ini && s.at(fim - 1).unicode() <= u' ')
        --fim;
    return s.mid(ini, fim - ini);
}

TCanalImpressora::TCanalImpressora(const QString &porta, CodificacaoCanal codificacao)
    : m_porta(porta), m_codificacao(codificacao)
{
}

QString MensagemPortaImpressora(const QString &porta)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta + QStringLiteral(" da impressora !");
}

std::unique_ptr<TCanalImpressora> TCanalImpressora::abrir(const QString &porta, CodificacaoCanal codificacao)
{
    // The constructor is private, which std::make_unique cannot reach, so the channel is built
    // with new.
    std::unique_ptr<TCanalImpressora> canal(new TCanalImpressora(porta, codificacao));
    // Any Erro from resolving or opening the port is replaced by the printer message; exceptions
    // of other types pass through unchanged.
    try {
        const platform::DestinoPorta destino = platform::destinoPorta(porta);
        // A spooler destination only records its target here; nothing is opened until fechar
        // prints the document.
        if (destino.tipo == platform::DestinoPorta::Tipo::Spooler) {
            canal->m_spooler = true;
            canal->m_destinoSpooler = destino.caminho;
        } else {
            canal->m_canal = platform::abrirPorta(porta);
        }
    } catch (const Erro &) {
        // The operator gets the printer's own message, not the system's text.
        throw platform::ErroPorta(MensagemPortaImpressora(porta));
    }
    // This is set only after opening succeeds, so when abrir raises, the unique_ptr deletes the
    // channel and the destructor returns without calling fechar.
    canal->m_aberto = true;
    return canal;
}

TCanalImpressora::~TCanalImpressora()
{
    if (!m_aberto)
        return;
    try {
        fechar();
    } catch (...) {
        // Already failing: the first error is the one the operator sees.
    }
}

void TCanalImpressora::escrever(const QString &texto)
{
    // Writing after fechar raises rather than silently dropping the text.
    if (!m_aberto)
        throw platform::ErroPorta(QStringLiteral("Erro de E/S na porta %1: porta fechada").arg(m_porta));
    if (m_codificacao == CodificacaoCanal::Utf8) {
        if (m_spooler)
            m_documento += texto;
        else
            m_canal->escrever(texto.toUtf8());
        return;
    }
    // Characters the code page lacks become '?', as the printer would get them.
    const QByteArray bytes = ParaPaginaCodigo(texto);
    // Spooled text is converted back from those bytes, so the printed document holds exactly what
    // a raw port would have received.
    if (m_spooler)
        m_documento += DePaginaCodigo(bytes);
    else
        m_canal->escrever(bytes);
}

void TCanalImpressora::escreverLinha(const QString &linha) { escrever(linha + QStringLiteral("\r\n")); }

void TCanalImpressora::fechar()
{
    if (!m_aberto)
        return;
    // This is cleared before the close or print, so a failure there is not retried when the
    // destructor runs.
    m_aberto = false;
    if (!m_spooler) {
        m_canal->fechar();
        return;
    }
    if (m_documento.isEmpty())
        return; // nothing was written: no empty job for the spooler
    // linhasDoDocumento also empties m_documento.
    ImprimeDocumentoTexto(linhasDoDocumento(m_documento), m_destinoSpooler);
}

QStringList linhasDoDocumento(QString &documento)
{
    // "A\r\nB\r\n" splits into "A\r", "B\r" and "", is chopped to "A", "B" and "", and the
    // trailing newline then drops the last empty entry; text with no final newline keeps its last
    // partial line.
    QStringList linhas = documento.split(u'\n');
    for (QString &l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (documento.endsWith(u'\n'))
        linhas.removeLast();
    documento.clear();
    return linhas;
}

QString ArquivoDoTrabalhoPdf(const QString &pdf)
{
    const QFileInfo info(pdf);
    const QDir pasta = info.absoluteDir();
    // For "/x/spool.pdf" the base is "spool-" and the suffix ".pdf"; if "spool-0003.pdf" is the
    // highest file there, the next try is spool-0004.pdf.
    const QString base = info.completeBaseName() + u'-';
    const QString sufixo = u'.' + info.suffix();
    int maior = 0;
    for (const QString &n : pasta.entryList({QStringLiteral("*") + sufixo}, QDir::Files)) {
        if (!n.startsWith(base) || !n.endsWith(sufixo))
            continue;
        bool ok = false;
        // Names whose middle is not an integer, such as "spool-old.pdf", are ignored; numbers
        // above 9999 still parse, since the width of 4 is only a minimum.
        const int k = n.mid(base.size(), n.size() - base.size() - sufixo.size()).toInt(&ok);
        if (ok && k > maior)
            maior = k;
    }
    // Created here, so that two stations printing at once never share a file.
    for (int k = maior + 1;; ++k) {
        const QString nome = pasta.filePath(base + QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0')) + sufixo);
        QFile f(nome);
        // NewOnly fails when the file exists, so a name taken by another station between the scan
        // and here moves on to the next number.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return nome;
        // A failure on a file that does not exist is no name clash, for example a missing folder
        // or no permission, and retrying would loop forever.
        if (!f.exists())
            throw platform::ErroPorta(QStringLiteral("Erro de E/S na porta %1: %2").arg(platform::nomePortaSpooler(), f.errorString()));
    }
}

void ImprimeDocumentoTexto(const QStringList &linhas, const QString &destino)
{
    const QString nome = platform::nomePortaSpooler();
    QPrinter impressora(QPrinter::HighResolution);
    // An empty destination leaves QPrinter on its default printer.
    if (destino.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(ArquivoDoTrabalhoPdf(destino));
    } else if (!destino.isEmpty()) {
        impressora.setPrinterName(destino);
    }
    if (!impressora.isValid())
        throw platform::ErroPorta(QStringLiteral("Erro de E/S na porta %1: impressora do sistema indisponível").arg(nome));
    impressora.setDocName(QStringLiteral("Etiquetas"));

    QPainter pintor;
    if (!pintor.begin(&impressora)) {
        // Removes the empty file that ArquivoDoTrabalhoPdf created for this job.
        if (impressora.outputFormat() == QPrinter::PdfFormat)
            QFile::remove(impressora.outputFileName()); // no empty job left behind
        throw platform::ErroPorta(QStringLiteral("Erro de E/S na porta %1: a impressora recusou o documento").arg(nome));
    }
    // A fixed-pitch font keeps label columns aligned as they would be on a raw port.
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setPointSize(10);
    pintor.setFont(fonte);
    const QFontMetrics medidas = pintor.fontMetrics();
    const int altura = pintor.viewport().height();
    int y = 0;
    for (const QString &linha : linhas) {
        // Requiring y > 0 puts at least one line on each page, so a line taller than the page
        // cannot produce endless empty pages.
        if (y > 0 && y + medidas.lineSpacing() > altura) {
            impressora.newPage();
            y = 0;
        }
        // drawText takes the baseline, so the ascent is added to place the top of the line at y.
        pintor.drawText(0, y + medidas.ascent(), linha);
        y += medidas.lineSpacing();
    }
    if (!pintor.end())
        throw platform::ErroPorta(QStringLiteral("Erro de E/S na porta %1: falha ao concluir o documento").arg(nome));
}

void EnviaTextoImpressora(const QString &texto, const QString &porta)
{
    // Blank text opens nothing, but a non-blank text is sent untrimmed.
    if (TrimEtiqueta(texto).isEmpty())
        return;
    try {
        // Every failure, including write or close errors raised after opening, is reported with
        // the same open-failure message.
        std::unique_ptr<TCanalImpressora> canal = TCanalImpressora::abrir(porta, CodificacaoCanal::Utf8);
        canal->escreverLinha(texto);
        // Closing explicitly lets close and print errors reach the catch; the destructor would
        // swallow them.
        canal->fechar();
    } catch (...) {
        throw Erro(MensagemPortaImpressora(porta));
    }
}

} // namespace korva
