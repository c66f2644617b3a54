#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

// The find bar over the grid's top right corner: what to find, and "No match" when nothing holds it. Enter
// and F3 ask for the next match, Escape closes the bar.
class CGridFindBar : public QFrame
{
    Q_OBJECT

public:
    explicit CGridFindBar(QWidget* parent);

    // Shows the bar with its text selected, ready for typing.
    void Open();
    QString Text() const;
    void ShowFound(bool found);
    // "No match" after a search that found nothing, else empty.
    QString StatusText() const;
    QLineEdit& Field() { return *m_field; }

Q_SIGNALS:
    void findNext(const QString& text);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    QLabel* m_status;
};
