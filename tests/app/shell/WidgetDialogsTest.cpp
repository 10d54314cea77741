// The save panel as the user answers it: the file that Save As will write is never replaced without the
// question, also when ".png" is added to a name typed with another extension.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/WidgetDialogs.h"

namespace {

// Answers the modal windows as they come up, one step per window: a step answers the window it is given
// and returns true, or returns false for a window it does not expect. An unexpected window is cancelled
// (so that a test never hangs on it) and noted.
class ModalAnswers
{
public:
    using Step = std::function<bool(QWidget *)>;

    explicit ModalAnswers(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // A window is answered once it has been up a moment, as a person would: the file dialog
            // finishes loading its folder after it shows, and that load may still select a file and
            // write its name into the field.
            if (modal != m_shown) {
                m_shown = modal;
                m_shownFor.start();
                return;
            }
            if (m_shownFor.elapsed() < kSettle)
                return;
            m_shown = nullptr;
            if (m_next < m_steps.size() && m_steps[m_next](modal)) {
                ++m_next;
                return;
            }
            m_unexpected.append(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        m_poll.start(5);
    }

    bool allAnswered() const { return m_next == m_steps.size(); }
    const QStringList &unexpected() const { return m_unexpected; }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    static constexpr qint64 kSettle = 150; // ms

    QStringList m_unexpected;
    QPointer<QWidget> m_shown;
    QElapsedTimer m_shownFor;
    QTimer m_poll;
};

// Types a file name into the panel, as the user does, and confirms it.
ModalAnswers::Step typeName(const QString &name)
{
    return [name](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *field = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!field)
            return false;
        field->setText(name);
        static_cast<QDialog *>(dialog)->accept();
        return true;
    };
}

ModalAnswers::Step cancelPanel()
{
    return [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        dialog->reject();
        return true;
    };
}

ModalAnswers::Step answerReplace(QMessageBox::StandardButton answer, QString *question)
{
    return [answer, question](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        *question = box->text();
        box->button(answer)->click();
        return true;
    };
}

QString questionAbout(const QString &fileName)
{
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
        .arg(fileName);
}

class SavePanel : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    void existing(const QString &name)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's earlier file");
    }

    std::optional<QUrl> choose(ModalAnswers &answers)
    {
        WidgetDialogs dialogs;
        const std::optional<QUrl> chosen
            = dialogs.chooseSaveLocation(QUrl::fromLocalFile(m_folder.path()), QStringLiteral("shot-masked.png"));
        EXPECT_TRUE(answers.allAnswered());
        EXPECT_TRUE(answers.unexpected().isEmpty()) << qPrintable(answers.unexpected().join(", "));
        return chosen;
    }

    QTemporaryDir m_folder;
};

TEST_F(SavePanel, AsksBeforeReplacingTheNameWithPngAdded)
{
    existing(QStringLiteral("shot.jpg.png"));
    QString question;
    ModalAnswers answers(
        { typeName("shot.jpg"), answerReplace(QMessageBox::Yes, &question) });
    EXPECT_EQ(choose(answers), QUrl::fromLocalFile(path("shot.jpg.png")));
    EXPECT_EQ(question, questionAbout(QStringLiteral("shot.jpg.png")));
}

TEST_F(SavePanel, ANoBringsThePanelBackAndCancellingItReplacesNothing)
{
    existing(QStringLiteral("shot.jpg.png"));
    QString question;
    ModalAnswers answers(
        { typeName("shot.jpg"), answerReplace(QMessageBox::No, &question), cancelPanel() });
    EXPECT_EQ(choose(answers), std::nullopt);
    EXPECT_EQ(question, questionAbout(QStringLiteral("shot.jpg.png")));
}

TEST_F(SavePanel, ANoThenAnotherNameTakesTheOtherName)
{
    existing(QStringLiteral("shot.png"));
    QString question;
    ModalAnswers answers({ typeName("shot.png"), answerReplace(QMessageBox::No, &question),
        typeName("other") });
    EXPECT_EQ(choose(answers), QUrl::fromLocalFile(path("other.png")));
    EXPECT_EQ(question, questionAbout(QStringLiteral("shot.png")));
}

TEST_F(SavePanel, ANameThatIsFreeIsTakenWithoutAQuestion)
{
    // The name typed exists, but it is not the file written.
    existing(QStringLiteral("shot.jpg"));
    ModalAnswers answers({ typeName("shot.jpg") });
    EXPECT_EQ(choose(answers), QUrl::fromLocalFile(path("shot.jpg.png")));
}

} // namespace
