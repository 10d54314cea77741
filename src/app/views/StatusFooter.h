#pragma once

#include <QWidget>

class QLabel;

// The one-line status bar under the two columns: the status text on the left, the name of the
// recognition engine on the right.
class StatusFooter : public QWidget
{
    Q_OBJECT

public:
    explicit StatusFooter(QWidget *parent = nullptr);

    void setStatus(const QString &text);
    QString status() const;
    QLabel *statusLabel() const { return m_status; }
    QLabel *engineLabel() const { return m_engine; }

    void retranslate();
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_status;
    QLabel *m_engine;
};
