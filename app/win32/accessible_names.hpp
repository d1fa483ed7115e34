// Accessible names and descriptions for the window's child controls.
//
// A screen reader asks a control for its IAccessible (WM_GETOBJECT) and
// reads the name, the description, the role and the states from it.  The
// system's own object names an edit field after a label in front of it, or
// after its own text, and a button after its caption, so the fields and the
// three "Converter" buttons cannot be told apart; and not every system's
// object knows the roles of the common controls' classes.  Each control here
// answers WM_GETOBJECT with the system's object wrapped so that the name,
// the description, the role and the states a reader goes by (focusable,
// focused, unavailable) are the control table's and the window's: value,
// location and navigation stay the system's.  Unlike the Dynamic Annotation
// service (IAccPropServices), this needs nothing of the system beyond
// CreateStdAccessibleObject and LresultFromObject, which Windows and Wine
// both provide.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <string_view>

namespace angulos::win32 {

// COM for the window's thread, which screen readers reach the controls'
// objects through; for as long as the object lives.
class ComApartment {
public:
    ComApartment() noexcept : initialised_(SUCCEEDED(OleInitialize(nullptr))) {}
    ~ComApartment() {
        if (initialised_) OleUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised_;
};

// From now on `control` tells screen readers `name` and `description` (no
// description when empty) and `role` (ROLE_SYSTEM_TEXT, _PUSHBUTTON or
// _STATICTEXT).  The texts must outlive the control; the control table's
// do.  The thread must have initialised COM (OleInitialize).
void GiveAccessibleName(HWND control, long role, std::u16string_view name, std::u16string_view description);

// A new reference to the object that `control` answers WM_GETOBJECT with,
// or nullptr for a control that was given no name.  The same object a
// screen reader gets, without the trip through the system that carries it
// to the reader's process.
IAccessible* NewAccessibleObject(HWND control);

}  // namespace angulos::win32
