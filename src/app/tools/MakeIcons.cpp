// Writes the application's icon files for installing: <folder>/<n>x<n>/apps/veilmark.png in the layout
// of the desktop icon theme, at every size it lists.
#include <cstdio>

#include <QDir>
#include <QGuiApplication>

#include "shell/AppIcon.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: veilmark-make-icons <folder> <size>...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString path = dir + QStringLiteral("/veilmark.png");
        if (size <= 0 || !QDir().mkpath(dir) || !AppIcon::image(size).save(path)) {
            std::fprintf(stderr, "veilmark-make-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
