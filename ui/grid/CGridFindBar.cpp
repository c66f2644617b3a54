/*
 * A find bar that starts hidden, is shown and focused by Open, and turns Enter or Return in its
 * field into findNext with the field's text, while Escape hides it and emits closed. The status
 * label holds the no-match message only after ShowFound(false), and any typing in the field clears
 * it again, so an old result does not stay beside new text.
 */
#include "ui/grid/CGridFindBar.h"

#include "app/StringTable.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

CGridFindBar::CGridFindBar(QWidget* parent)
    : QFrame(parent)
    , m_field(new QLineEdit(this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("CGridFindBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(LoadString(StringId::FindLabel), this));
    m_field->setPlaceholderText(LoadString(StringId::FindPlaceholder));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(160);
    // The bar watches its own field's key presses in eventFilter before the field handles them.
    m_field->installEventFilter(this);
    layout->addWidget(m_field);
    layout->addWidget(m_status);
    // textEdited comes only from the user's edits, not from setText, so only typing clears the
    // status.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_status->clear(); });
    // Hidden until Open is called.
    hide();
}

void CGridFindBar::Open()
{
    show();
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    // With the whole text selected, the next typing replaces the last search.
    m_field->selectAll();
}

QString CGridFindBar::Text() const
{
    return m_field->text();
}

void CGridFindBar::ShowFound(bool found)
{
    m_status->setText(found ? QString() : LoadString(StringId::FindNoMatch));
}

QString CGridFindBar::StatusText() const
{
    return m_status->text();
}

bool CGridFindBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the field are handled here; every other event goes on to QFrame.
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    // Taken here, so that the grid below does not take them too.
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        hide();
        Q_EMIT closed();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Q_EMIT findNext(Text()); return true;
    default: return QFrame::eventFilter(watched, event);
    }
}
