#include "ui/estiloestavel.h"

#include <QApplication>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace korva::ui {
namespace {

class EstiloEstavel : public QProxyStyle {
public:
    explicit EstiloEstavel(QStyle *base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        const Troca t(this, o);
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    void drawControl(ControlElement e, const QStyleOption *o, QPainter *p, const QWidget *w) const override
    {
        const Troca t(this, o);
        QProxyStyle::drawControl(e, o, p, w);
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex *o, QPainter *p, const QWidget *w) const override
    {
        const Troca t(this, o);
        QProxyStyle::drawComplexControl(c, o, p, w);
    }

private:
    // The screens use a few fixed colour sets; past this many, a palette is
    // passed on as it is, so the list stays small.
    static constexpr int maximo = 64;

    const QPalette *comum(const QPalette &p) const
    {
        for (const QPalette &q : m_paletas)
            if (q == p)
                return &q;
        if (m_paletas.size() >= maximo)
            return nullptr;
        m_paletas.append(p);
        return &m_paletas.last();
    }

    // The option is the caller's and lives on its stack: its palette is
    // swapped for the shared one while the real style paints, then put back.
    struct Troca {
        Troca(const EstiloEstavel *e, const QStyleOption *o) : opcao(const_cast<QStyleOption *>(o))
        {
            if (!opcao)
                return;
            if (const QPalette *c = e->comum(opcao->palette)) {
                original = opcao->palette;
                opcao->palette = *c;
                trocada = true;
            }
        }
        ~Troca()
        {
            if (trocada)
                opcao->palette = original;
        }
        Troca(const Troca &) = delete;
        Troca &operator=(const Troca &) = delete;
        QStyleOption *opcao;
        QPalette original;
        bool trocada = false;
    };

    mutable QList<QPalette> m_paletas;
};

// One per application style: made over the style the application uses now,
// and made again if the application changes it.
QStyle *estiloEstavel()
{
    static QPointer<EstiloEstavel> estilo;
    static QString sobre;
    QStyle *app = QApplication::style();
    if (!estilo || sobre != app->objectName()) {
        QStyle *base = QStyleFactory::create(app->objectName());
        if (!base)
            return nullptr;
        sobre = app->objectName();
        estilo = new EstiloEstavel(base);
        estilo->setParent(qApp); // lives as long as the widgets it paints
    }
    return estilo;
}

} // namespace

void aplicaEstiloEstavel(QWidget *w)
{
    QStyle *s = estiloEstavel();
    if (!w || !s)
        return;
    if (w->style() != s && !w->testAttribute(Qt::WA_StyleSheet))
        w->setStyle(s);
    for (QWidget *f : w->findChildren<QWidget *>())
        if (f->style() != s && !f->testAttribute(Qt::WA_StyleSheet))
            f->setStyle(s);
}

} // namespace korva::ui
