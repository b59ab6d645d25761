/*
 * Keeps a read-only box and a drop-down in step with one dataset's current row. recarregar fills
 * the drop-down with one item per row, mostraAtual copies the current row into both widgets, and a
 * pick in the drop-down moves the dataset through aoEscolher. The drop-down index always equals
 * the row number, which is what lets these methods convert between the two. m_atualizando is
 * raised while this code changes the drop-down itself, so aoEscolher ignores those changes.
 */
#include "classification/campolista.h"

#include <QComboBox>
#include <QLineEdit>

namespace korva::classificacao {

CampoLista::CampoLista(db::ClientDataSet *lista, QLineEdit *caixa, QComboBox *suspensa, const QString &chave,
                       const QString &descricao, QObject *parent)
    : QObject(parent), m_lista(lista), m_caixa(caixa), m_suspensa(suspensa), m_chave(chave), m_descricao(descricao)
{
    // Connected to activated rather than currentIndexChanged, so only a pick by the operator
    // reaches aoEscolher.
    connect(m_suspensa, qOverload<int>(&QComboBox::activated), this, &CampoLista::aoEscolher);
}

void CampoLista::recarregar()
{
    m_atualizando = true;
    m_suspensa->clear();
    if (m_lista->isOpen()) {
        const int atual = m_lista->recNo();
        for (int r = 0; r < m_lista->recordCount(); ++r)
            m_suspensa->addItem(m_lista->valueAt(r, m_descricao).toString(), m_lista->valueAt(r, m_chave));
        // Returns the list to the row it was on before the refill; -1 means it was on no row.
        if (atual >= 0)
            m_lista->moveTo(atual);
    }
    m_atualizando = false;
    mostraAtual();
}

void CampoLista::mostraAtual()
{
    m_atualizando = true;
    const bool temLinha = m_lista->isOpen() && !m_lista->isEmpty() && m_lista->recNo() >= 0;
    m_caixa->setText(temLinha ? m_lista->value(m_descricao).toString() : QString());
    // With no row the index becomes -1, so chaveSelecionada then gives a null QVariant.
    m_suspensa->setCurrentIndex(temLinha ? m_lista->recNo() : -1);
    m_atualizando = false;
}

bool CampoLista::posiciona(const QVariant &chave)
{
    if (!m_lista->isOpen() || db::isNull(chave))
        return false;
    const bool achou = m_lista->locate(m_chave, chave);
    mostraAtual();
    return achou;
}

QVariant CampoLista::chaveSelecionada() const
{
    return m_suspensa->currentIndex() >= 0 ? m_suspensa->currentData() : QVariant();
}

void CampoLista::limpaSelecao()
{
    m_atualizando = true;
    m_suspensa->setCurrentIndex(-1);
    m_caixa->clear();
    m_atualizando = false;
}

void CampoLista::aoEscolher(int indice)
{
    // A pick made while this code is updating the widgets, or on a closed list, leaves the dataset
    // where it is.
    if (m_atualizando || indice < 0 || !m_lista->isOpen())
        return;
    m_lista->moveTo(indice);
    mostraAtual();
}

} // namespace korva::classificacao
