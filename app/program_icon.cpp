#include "program_icon.hpp"

#include <QString>
#include <array>

QIcon ProgramIcon() {
    // The full-colour pictures only: the 256-colour ones exist for the
    // Windows icon group, and a desktop that can show 32-bit colour is
    // better served by them in every size.
    constexpr std::array kSizes = {16, 24, 32, 48, 64, 72, 80, 96, 128, 256};
    QIcon icon;
    for (int size : kSizes)
        icon.addFile(QStringLiteral(":/icons/angulos-%1.png").arg(size), QSize(size, size));
    return icon;
}
