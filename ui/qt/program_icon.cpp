/*
 * Builds one icon from every saihan.png at any depth under :/hicolor; with none found it stays
 * null.
 */
#include "ui/qt/program_icon.h"

#include <QDirIterator>

namespace saihan {

QIcon programIcon()
{
    QIcon icon;
    QDirIterator drawn(QStringLiteral(":/hicolor"), {QStringLiteral("saihan.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (drawn.hasNext())
        icon.addFile(drawn.next());
    return icon;
}

} // namespace saihan
