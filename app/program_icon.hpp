// The program's icon: a blue globe showing the Americas, circled by two
// golden arrows, from the pictures compiled into the program.
#pragma once

#include <QIcon>

QIcon ProgramIcon();
