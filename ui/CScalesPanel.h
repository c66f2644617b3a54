#pragma once

#include <QWidget>

class CScalesDownload;
class QPushButton;
class QTableWidget;

// The panel of the download to several scales: a line per named scale with its tick, name, rows done of all, the
// time left and the result (the reason as its tooltip), with the commands to start and to stop. Choosing a line
// shows that scale's row signs in the grid. It only shows the downloads; the window runs them.
class CScalesPanel : public QWidget
{
    Q_OBJECT

public:
    enum EColumn
    {
        kNameColumn, // with the tick
        kRowsColumn,
        kTimeLeftColumn,
        kResultColumn,
        kColumnCount
    };

    explicit CScalesPanel(const CScalesDownload& download, QWidget* parent = nullptr);

    QTableWidget& Lines() { return *m_lines; }
    QPushButton& DownloadButton() { return *m_download; }
    QPushButton& StopButton() { return *m_stop; }
    // The chosen line, -1 when none is.
    int ChosenLine() const;

Q_SIGNALS:
    void downloadRequested();
    void stopRequested();
    // The user chose a line (-1: none): its scale's row signs are wanted in the grid.
    void lineChosen(int line);
    // The user ticked or unticked a scale.
    void tickChanged(int line, bool ticked);

private:
    void ShowAll();
    void ShowLine(int line);
    void ShowRunning();

    const CScalesDownload& m_model;
    QTableWidget* m_lines = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_stop = nullptr;
    bool m_filling = false; // the lines are being written, not ticked by the user
};
