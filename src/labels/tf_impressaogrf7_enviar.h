#pragma once
// Sends the files of the chosen GRF packages to the printer port, exactly as
// stored, and records each file that reached the printer.
#include "db/query.h"
#include "labels/dialogoetiqueta.h"

class QPlainTextEdit;
class QTableView;
class QToolButton;

namespace korva {

namespace ui {
class ModeloRowSet;
}

class TF_ImpressaoGRF7_Enviar : public TDialogoEtiqueta {
    Q_OBJECT
public:
    explicit TF_ImpressaoGRF7_Enviar(QWidget *parent = nullptr);
    ~TF_ImpressaoGRF7_Enviar() override;

    QToolButton *btnConfirmar; // "&Enviar"
    QTableView *DBGridArquivos;
    QPlainTextEdit *mmResultado;
    db::Query cds_Arquivos;    // files of the packages under key 1
    QString sPorta;

    // Opens the files of the packages under key 1; false when there is none.
    bool abreArquivos();

    void btnConfirmarClick();

    static constexpr const char *kEnviado = "Enviado com sucesso!";
    static constexpr const char *kFalhou = "Falhou";

protected:
    // No script: "&Enviar" once, then "&Sair".
    void respondeTeste(const QVariant &resposta) override;
    QString textoTeste() const override { return sPorta; }

private:
    void enviaArquivo(const QString &estacao);
    void marcaFalha(const QString &linha);

    ui::ModeloRowSet *m_modelo;
};

} // namespace korva
