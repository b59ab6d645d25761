#pragma once
// How a label reaches a printer port: a text channel over a raw port (device,
// file or network printer) or over a document for the system spooler
// ("TSPRN"), and EnviaTextoImpressora, which sends one label text.
#include <QString>
#include <QStringList>
#include <memory>

namespace korva {

namespace platform {
class CanalPorta;
}

enum class CodificacaoCanal {
    Utf8,         // template labels
    PaginaCodigo, // field-based labels: the workstation's single-byte code page (Windows-1252)
};

class TCanalImpressora {
public:
    // Opens the port. A port that cannot be opened raises
    // "Problemas ao abrir conexão com a porta <porta> da impressora !";
    // later failures are the system's input/output error (platform::ErroPorta).
    static std::unique_ptr<TCanalImpressora> abrir(const QString &porta, CodificacaoCanal codificacao);

    ~TCanalImpressora(); // closes without raising when still open

    const QString &porta() const { return m_porta; }
    bool spooler() const { return m_spooler; }

    // Text as it is, encoded for the channel.
    void escrever(const QString &texto);
    // Text followed by carriage return and line feed.
    void escreverLinha(const QString &linha);
    // Ends the output; for the spooler the document goes to the printer now.
    void fechar();

private:
    TCanalImpressora(const QString &porta, CodificacaoCanal codificacao);

    QString m_porta;
    CodificacaoCanal m_codificacao;
    bool m_spooler = false;
    bool m_aberto = false;
    QString m_destinoSpooler;   // printer name or .pdf file
    QString m_documento;        // spooled text
    std::unique_ptr<platform::CanalPorta> m_canal;
};

// The lines of a text written for the spooler (CR LF or LF endings), emptying it.
QStringList linhasDoDocumento(QString &documento);

// Prints text lines as one document: on the named printer (the default one
// when empty) or, when the name ends in ".pdf", into a new file beside it
// for each document (see ArquivoDoTrabalhoPdf).
void ImprimeDocumentoTexto(const QStringList &linhas, const QString &destino);

// The file of the next document sent to the PDF "printer" pdf: "spool.pdf"
// gives spool-0001.pdf, spool-0002.pdf ... after the highest one there, so
// that no document replaces another. The file is created (empty) here.
QString ArquivoDoTrabalhoPdf(const QString &pdf);

// The message of a printer port that cannot be opened.
QString MensagemPortaImpressora(const QString &porta);

// Sends one label text in UTF-8 followed by CR LF; blank text is not sent.
// Any failure: "Problemas ao abrir conexão com a porta <porta> da impressora !".
void EnviaTextoImpressora(const QString &texto, const QString &porta);

// Trim as the labels need it: blanks and control characters at both ends.
QString TrimEtiqueta(const QString &s);

} // namespace korva
