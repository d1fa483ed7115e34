#include "accessible_names.hpp"

#include <commctrl.h>
#include <oleacc.h>

namespace angulos::win32 {
namespace {

struct Names {
    std::u16string_view name;
    std::u16string_view description;
    long role;
};

BSTR ToBstr(std::u16string_view text) {
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The states that come from the control and its window rather than from
// the system's object.
constexpr long kOwnStates = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_UNAVAILABLE |
                            STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_READONLY;

long OwnStates(HWND control, long role) {
    long flags = role == ROLE_SYSTEM_STATICTEXT ? STATE_SYSTEM_READONLY : STATE_SYSTEM_FOCUSABLE;
    if (GetFocus() == control) flags |= STATE_SYSTEM_FOCUSED;
    if (!IsWindowVisible(control)) flags |= STATE_SYSTEM_INVISIBLE;
    // A control of a disabled window takes no input either: while the
    // failure box is open the converter window is disabled, its controls
    // are not.
    if (!IsWindowEnabled(control) || !IsWindowEnabled(GetAncestor(control, GA_ROOT)))
        flags |= STATE_SYSTEM_UNAVAILABLE;
    return flags;
}

// The system's IAccessible of a control with the control table's name,
// description, role and states.  Every other call goes to the system's
// object unchanged.  Should the system give no object for the control, the
// basic answers come from the control itself: its text as the value, its
// place, and the press of a button.
class NamedAccessible final : public IAccessible {
public:
    NamedAccessible(HWND control, IAccessible* standard, const Names& names)
        : control_(control), standard_(standard), names_(names) {
        if (standard_ != nullptr) standard_->AddRef();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, IID_IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // IOleWindow and IEnumVARIANT: what clients find the window or the
        // children through; the system's object answers for the control.
        // Nothing else is passed on: COM asks for IMarshal and its kin when
        // it hands the object to the screen reader's process, and must get
        // its standard marshalling of this object, not the system's one's.
        if (standard_ != nullptr && (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IEnumVARIANT)))
            return standard_->QueryInterface(riid, out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (standard_ != nullptr) return standard_->GetTypeInfoCount(count);
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_ != nullptr ? standard_->GetTypeInfo(index, locale, info) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_ != nullptr ? standard_->GetIDsOfNames(riid, names, count, locale, ids) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return standard_ != nullptr ? standard_->Invoke(id, riid, locale, flags, params, result, exception, argument)
                                    : E_NOTIMPL;
    }

    // IAccessible: the two texts of the table...
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child)) return standard_ != nullptr ? standard_->get_accName(child, name) : E_INVALIDARG;
        if (name == nullptr) return E_POINTER;
        *name = ToBstr(names_.name);
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (!IsSelf(child)) return standard_ != nullptr ? standard_->get_accDescription(child, description) : E_INVALIDARG;
        if (description == nullptr) return E_POINTER;
        if (names_.description.empty()) {
            *description = nullptr;
            return S_FALSE;
        }
        *description = ToBstr(names_.description);
        return *description != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // ...and everything else the system's, or the control's own answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (standard_ != nullptr) return standard_->get_accParent(parent);
        if (parent == nullptr) return E_POINTER;
        return AccessibleObjectFromWindow(GetParent(control_), static_cast<DWORD>(OBJID_CLIENT), IID_IDispatch,
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (standard_ != nullptr) return standard_->get_accChildCount(count);
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        if (standard_ != nullptr) return standard_->get_accChild(child, dispatch);
        if (dispatch != nullptr) *dispatch = nullptr;
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (standard_ != nullptr) return standard_->get_accValue(child, value);
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        if (!IsSelf(child) || names_.role != ROLE_SYSTEM_TEXT) return S_FALSE;
        const int length = GetWindowTextLengthW(control_);
        *value = SysAllocStringLen(nullptr, static_cast<UINT>(length));
        if (*value == nullptr) return E_OUTOFMEMORY;
        GetWindowTextW(control_, *value, length + 1);
        return S_OK;
    }
    // The role and the states a reader goes by are the control table's, on
    // every system: the system's object knows the edit class, but Wine's
    // (32- and 64-bit alike) answers the generic ROLE_SYSTEM_CLIENT for
    // "Button" and "Static", and no system's object says that a control is
    // unavailable while the failure box has disabled its window.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return standard_ != nullptr ? standard_->get_accRole(child, role) : E_INVALIDARG;
        if (role == nullptr) return E_POINTER;
        VariantInit(role);
        role->vt = VT_I4;
        role->lVal = names_.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!IsSelf(child)) return standard_ != nullptr ? standard_->get_accState(child, state) : E_INVALIDARG;
        if (state == nullptr) return E_POINTER;
        // What the system knows beyond those (pressed, default, hot) is kept.
        long flags = 0;
        VARIANT standardState;
        VariantInit(&standardState);
        if (standard_ != nullptr && SUCCEEDED(standard_->get_accState(child, &standardState)) &&
            standardState.vt == VT_I4)
            flags = standardState.lVal & ~kOwnStates;
        VariantInit(state);
        state->vt = VT_I4;
        state->lVal = flags | OwnStates(control_, names_.role);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        if (standard_ != nullptr) return standard_->get_accHelp(child, help);
        if (help != nullptr) *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        if (standard_ != nullptr) return standard_->get_accHelpTopic(file, child, topic);
        if (file != nullptr) *file = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        if (standard_ != nullptr) return standard_->get_accKeyboardShortcut(child, shortcut);
        if (shortcut != nullptr) *shortcut = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        if (standard_ != nullptr) return standard_->get_accFocus(child);
        if (child == nullptr) return E_POINTER;
        VariantInit(child);
        if (GetFocus() != control_) return S_FALSE;
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        if (standard_ != nullptr) return standard_->get_accSelection(children);
        if (children != nullptr) VariantInit(children);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (standard_ != nullptr) return standard_->get_accDefaultAction(child, action);
        if (action == nullptr) return E_POINTER;
        *action = nullptr;
        if (!IsSelf(child) || names_.role != ROLE_SYSTEM_PUSHBUTTON) return S_FALSE;
        *action = SysAllocString(L"Press");
        return *action != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        if (standard_ != nullptr) return standard_->accSelect(flags, child);
        if (!IsSelf(child)) return E_INVALIDARG;
        if ((flags & SELFLAG_TAKEFOCUS) != 0) SetFocus(control_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        if (standard_ != nullptr) return standard_->accLocation(left, top, width, height, child);
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        RECT rect{};
        if (!IsSelf(child) || !GetWindowRect(control_, &rect)) return E_INVALIDARG;
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (standard_ != nullptr) return standard_->accNavigate(direction, start, end);
        if (end != nullptr) VariantInit(end);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        if (standard_ != nullptr) return standard_->accHitTest(left, top, child);
        if (child == nullptr) return E_POINTER;
        VariantInit(child);
        RECT rect{};
        if (!GetWindowRect(control_, &rect) || left < rect.left || left >= rect.right || top < rect.top ||
            top >= rect.bottom)
            return S_FALSE;
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (standard_ != nullptr) return standard_->accDoDefaultAction(child);
        if (!IsSelf(child) || names_.role != ROLE_SYSTEM_PUSHBUTTON) return DISP_E_MEMBERNOTFOUND;
        PostMessageW(control_, BM_CLICK, 0, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_ != nullptr ? standard_->put_accName(child, name) : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_ != nullptr ? standard_->put_accValue(child, value) : E_NOTIMPL;
    }

private:
    ~NamedAccessible() {
        if (standard_ != nullptr) standard_->Release();
    }

    LONG references_ = 1;
    HWND control_;
    IAccessible* standard_;
    Names names_;
};

constexpr UINT_PTR kSubclassId = 0x616E67;  // "ang"
// Where a control keeps its names, for NewAccessibleObject.
constexpr wchar_t kNamesProperty[] = L"angulos.accessible.names";

LRESULT CALLBACK AnswerGetObject(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR data) {
    // The names travel with the subclass (data) and, for NewAccessibleObject,
    // in a window property.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        if (IAccessible* named = NewAccessibleObject(control)) {
            // The client holds its own reference once the result is taken.
            const LRESULT result = LresultFromObject(IID_IAccessible, wParam, named);
            named->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(control, AnswerGetObject, kSubclassId);
        RemovePropW(control, kNamesProperty);
        delete reinterpret_cast<const Names*>(data);
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

IAccessible* NewAccessibleObject(HWND control) {
    const auto* names = static_cast<const Names*>(GetPropW(control, kNamesProperty));
    if (names == nullptr) return nullptr;
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(&standard))))
        standard = nullptr;
    auto* named = new NamedAccessible(control, standard, *names);
    if (standard != nullptr) standard->Release();
    return named;
}

void GiveAccessibleName(HWND control, long role, std::u16string_view name, std::u16string_view description) {
    auto* names = new Names{name, description, role};
    if (!SetWindowSubclass(control, AnswerGetObject, kSubclassId, reinterpret_cast<DWORD_PTR>(names))) {
        delete names;
        return;
    }
    SetPropW(control, kNamesProperty, names);
}

}  // namespace angulos::win32
