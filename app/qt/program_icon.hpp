// The program's icon: a blue globe showing the Americas, circled by two
// golden arrows, from the pictures compiled into the program; each picture
// is decoded when it is asked for.
#pragma once

#include <QIcon>

QIcon ProgramIcon();
