/*
 * Gives a static control an accessible name of its own by subclassing it. IndicatorProc answers
 * the control's WM_GETOBJECT request for its client object by building the system's standard
 * accessible object, wrapping it in a CNamedAccessible and handing it back through
 * LresultFromObject. The wrapper answers the name from the string given to NameIndicator, and the
 * description and value from the control's current text, and passes every other call to the
 * system's object. The name pointer rides in the subclass's reference data, so it must stay valid
 * while the control lives; the subclass removes itself at WM_NCDESTROY.
 */
#include "named_indicator.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

namespace kalvo {

namespace {

// SetWindowSubclass keys a subclass on the procedure and this id together, so the same pair is
// used to install and to remove it.
constexpr UINT_PTR kIndicatorSubclass = 2;

// The system's accessible object of the control, with the name fixed and the control's text
// as the description; every other call goes to the system's object.
class CNamedAccessible final : public IAccessible {
public:
    // Takes over the caller's one reference to inner, released when this object's own count
    // reaches zero; the name pointer is kept, not copied.
    CNamedAccessible(IAccessible* inner, HWND control, const wchar_t* name)
        : inner_(inner), control_(control), name_(name) {}
    // A copy would share inner_ and release it twice.
    CNamedAccessible(const CNamedAccessible&) = delete;
    CNamedAccessible& operator=(const CNamedAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        // IUnknown and IDispatch get the same IAccessible pointer, since IAccessible derives from
        // IDispatch; any other interface is refused here rather than asked of inner_.
        if (object == nullptr) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
            riid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The last release drops the system object's reference taken over at construction, then
    // deletes this wrapper.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            inner_->Release();
            delete this;
        }
        // Returns the local copy, since no member may be read after delete.
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return inner_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return inner_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return inner_->GetIDsOfNames(riid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return inner_->Invoke(id, riid, locale, flags, params, result, exception, argument);
    }

    // IAccessible: the name and the description are this object's own.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        // Only the control itself (a VT_I4 CHILDID_SELF) gets the fixed name; any other child id
        // or variant type gets the system's answer.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return inner_->get_accName(child, name);
        *name = ::SysAllocString(name_);
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (description == nullptr) return E_POINTER;
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF)
            return inner_->get_accDescription(child, description);
        // The buffer holds the length plus one for the terminator GetWindowTextW writes, then is
        // cut to the count it copied: text "HEX" gives length 3, a buffer of 4 and a result of 3
        // characters.
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control_)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(control_, text.data(), static_cast<int>(text.size()))));
        *description = ::SysAllocString(text.c_str());
        return *description != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // The value is the same text as the description, so a screen reader hears what the
        // indicator shows; the null check on value happens in get_accDescription.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF)
            return get_accDescription(child, value);
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return inner_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return inner_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return inner_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return inner_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return inner_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return inner_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return inner_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so the object can be deleted only through Release.
    ~CNamedAccessible() = default;

    IAccessible* inner_;
    HWND control_;
    const wchar_t* name_;
    // Starts at one, the reference owned by whoever created the object.
    ULONG references_ = 1;
};

LRESULT CALLBACK IndicatorProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR id, DWORD_PTR data) {
    // Only the client object request is wrapped; lParam is compared as a LONG because OBJID_CLIENT
    // is negative. Other requests, and a failed CreateStdAccessibleObject, fall through to the
    // default handling.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* inner = nullptr;
        if (SUCCEEDED(::CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                  reinterpret_cast<void**>(&inner)))) {
            // data is the name pointer that NameIndicator stored as the subclass's reference data.
            auto* named =
                new CNamedAccessible(inner, control, reinterpret_cast<const wchar_t*>(data));
            const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release(); // LresultFromObject holds its own reference
            return result;
        }
    }
    // WM_NCDESTROY is the last message a window gets, so the subclass is removed here and the
    // message still goes on to DefSubclassProc.
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(control, IndicatorProc, id);
    return ::DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

// Calling it again for the same control replaces the stored name, as SetWindowSubclass with the
// same procedure and id only updates the reference data.
void NameIndicator(HWND control, const wchar_t* name) {
    ::SetWindowSubclass(control, IndicatorProc, kIndicatorSubclass,
                        reinterpret_cast<DWORD_PTR>(name));
}

} // namespace kalvo
