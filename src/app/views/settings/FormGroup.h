#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;
class Switch;

// A grouped form: rows on a rounded panel, divided by thin lines, the way settings windows lay out
// their controls. Rows are added top to bottom; the helpers make the kinds of row the settings use.
class FormGroup : public QWidget
{
    Q_OBJECT

public:
    explicit FormGroup(QWidget *parent = nullptr);

    // A row holding `content`, padded like every row.
    QWidget *addRow(QWidget *content);
    // A title on the left and a control on the right.
    QWidget *addControlRow(QLabel *title, QWidget *control);
    // Help text in the caption style, across the row.
    QLabel *addCaptionRow(const QString &objectName);
    // A switch on the right of a title, with help texts under the title when asked for.
    struct SwitchRow
    {
        Switch *toggle = nullptr;
        QLabel *title = nullptr;
        QLabel *help = nullptr;
        QVBoxLayout *texts = nullptr; // the title's column, for further help texts
    };
    SwitchRow addSwitchRow(const QString &objectName, bool withHelp);

    // The caption style: the caption font in the secondary colour, wrapping.
    static QLabel *makeCaption(const QString &objectName, QWidget *parent = nullptr);
    // Gives every caption under `root` the secondary colour of the appearance in force.
    static void applyCaptionColours(QWidget *root);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_rows;
};
