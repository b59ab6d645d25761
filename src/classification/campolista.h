#pragma once
// One classification item of the screen: a read-only box showing the
// DESCRICAO of its list's current row, and a drop-down list over the same
// rows (normally hidden) that moves the list when the operator picks a row.
#include "db/query.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

namespace korva::classificacao {

class CampoLista : public QObject {
    Q_OBJECT
public:
    CampoLista(db::ClientDataSet *lista, QLineEdit *caixa, QComboBox *suspensa, const QString &chave,
               const QString &descricao = QStringLiteral("DESCRICAO"), QObject *parent = nullptr);

    db::ClientDataSet *lista() const { return m_lista; }
    QLineEdit *caixa() const { return m_caixa; }
    QComboBox *suspensa() const { return m_suspensa; }
    QString campoChave() const { return m_chave; }

    // Refills the drop-down from the list's rows (after an open) and shows the current row.
    void recarregar();
    // Shows the list's current row in the box and the drop-down.
    void mostraAtual();
    // Moves the list to the row of this key; false when there is none.
    bool posiciona(const QVariant &chave);
    // The drop-down's key ("the drop-down list has a selected key").
    QVariant chaveSelecionada() const;
    // Drop-down key 0: nothing selected, the box empty.
    void limpaSelecao();

private:
    void aoEscolher(int indice);

    db::ClientDataSet *m_lista;
    QLineEdit *m_caixa;
    QComboBox *m_suspensa;
    QString m_chave, m_descricao;
    bool m_atualizando = false;
};

} // namespace korva::classificacao
