// A stand-in for SAPI's voice object (CLSID_SpVoice) for the Windows edition's speech test: a
// COM server, registered in the test's own wine prefix in place of wine's, that writes every
// call the program makes of it to the file named by SAPI_STANDIN_LOG, one line a call, in
// UTF-8:
//   voice ID               SetVoice with the token of that id ("voice default" for none)
//   speak FLAGS TEXT       Speak, its flags in hexadecimal, the text's lines joined by " | "
//   purge FLAGS            Speak without a text (emptying the queue; E_INVALIDARG unless the
//                          flags are SPF_PURGEBEFORESPEAK alone, as SAPI documents it)
// Everything else the interface has answers E_NOTIMPL: the program must not need it.
#include <windows.h>

#include <sapi.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// Counts living voices and the server locks taken through the factory; DllCanUnloadNow reads it.
std::atomic<long> liveObjects{0};

// Converts in two passes, the first only asking for the size. The -1 makes the size include the
// closing zero, which is cut off again: "für" needs 5 bytes and ends up as 4.
std::string utf8Of(const wchar_t* text) {
    if (text == nullptr || *text == L'\0') return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), count, nullptr, nullptr);
    // A failed conversion reports 0 bytes and gives an empty string, not a size of -1.
    out.resize(static_cast<std::size_t>(count > 0 ? count - 1 : 0));
    return out;
}

// Opens and closes the log for each line, so a test can read a line as soon as the call that wrote
// it returns. Binary mode keeps the line end a bare "\n".
void logLine(const std::string& line) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"SAPI_STANDIN_LOG", path, MAX_PATH);
    // 0 means the variable is not set; a length of MAX_PATH or more means the path did not fit.
    // Either way nothing is logged and the call goes on as usual.
    if (length == 0 || length >= MAX_PATH) return;
    FILE* log = _wfopen(path, L"ab");
    if (log == nullptr) return;
    std::fputs((line + "\n").c_str(), log);
    std::fclose(log);
}

// A voice that makes no sound: SetVoice and Speak write to the log and return at once. It is
// counted by reference and deletes itself on the last Release, so it must be created with new.
class StandinVoice final : public ISpVoice {
  public:
    StandinVoice() { ++liveObjects; }
    StandinVoice(const StandinVoice&) = delete;
    StandinVoice& operator=(const StandinVoice&) = delete;
    ~StandinVoice() { --liveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        // ISpVoice extends ISpEventSource, which extends ISpNotifySource, which extends IUnknown,
        // so one pointer serves for all four.
        if (id == IID_IUnknown || id == __uuidof(ISpNotifySource) ||
            id == __uuidof(ISpEventSource) || id == __uuidof(ISpVoice)) {
            *object = static_cast<ISpVoice*>(this);
            // The pointer handed out carries its own reference, which the caller must release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The result of the decrement is kept in a local because references_ is gone once the
        // object is deleted.
        const long left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE SetVoice(ISpObjectToken* token) override {
        std::string id = "default";
        if (token != nullptr) {
            wchar_t* tokenId = nullptr;
            // A token that cannot give its id fails the call, and no voice line is written.
            if (FAILED(token->GetId(&tokenId))) return E_FAIL;
            id = utf8Of(tokenId);
            // GetId allocates the string with COM's allocator and leaves the caller to free it.
            CoTaskMemFree(tokenId);
        }
        logLine("voice " + id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD flags, ULONG* stream) override {
        char hex[16];
        // Upper case without a prefix, so flags of 0x1A are logged as "1A". A DWORD needs at most
        // 8 digits, well within the buffer.
        std::snprintf(hex, sizeof hex, "%lX", static_cast<unsigned long>(flags));
        if (text == nullptr) {
            // SAPI takes no text only with SPF_PURGEBEFORESPEAK alone.
            logLine(std::string("purge ") + hex);
            // Checked after the line is logged, so a refused call shows in the log too.
            if (flags != SPF_PURGEBEFORESPEAK) return E_INVALIDARG;
        } else {
            std::string said;
            // A line break inside the text would split the log entry, so "Hallo\nWelt" is logged
            // as "Hallo | Welt". Going byte by byte is sound because no longer UTF-8 character
            // contains the byte of "\n".
            for (const char c : utf8Of(text))
                said += c == '\n' ? std::string(" | ") : std::string(1, c);
            logLine(std::string("speak ") + hex + " " + said);
        }
        // The stream number is optional for the caller. Numbers start at 1 and advance only when
        // one is asked for, on an accepted purge as well.
        if (stream != nullptr) *stream = ++streams_;
        return S_OK;
    }

    // ISpNotifySource
    HRESULT STDMETHODCALLTYPE SetNotifySink(ISpNotifySink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNotifyWindowMessage(HWND, UINT, WPARAM, LPARAM) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackFunction(SPNOTIFYCALLBACK*, WPARAM,
                                                        LPARAM) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyCallbackInterface(ISpNotifyCallback*, WPARAM,
                                                         LPARAM) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD) override { return E_NOTIMPL; }
    // This returns a handle and not an HRESULT, so null takes the place of E_NOTIMPL;
    // SpeakCompleteEvent does the same.
    HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override { return nullptr; }
    // ISpEventSource
    HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG, ULONGLONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetEvents(ULONG, SPEVENT*, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInfo(SPEVENTSOURCEINFO*) override { return E_NOTIMPL; }
    // The rest of ISpVoice
    HRESULT STDMETHODCALLTYPE SetOutput(IUnknown*, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputObjectToken(ISpObjectToken**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputStream(ISpStreamFormat**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Pause() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVoice(ISpObjectToken**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpeakStream(IStream*, DWORD, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStatus(SPVOICESTATUS*, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Skip(LPCWSTR, LONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPriority(SPVPRIORITY) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPriority(SPVPRIORITY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAlertBoundary(SPEVENTENUM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAlertBoundary(SPEVENTENUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRate(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetVolume(USHORT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolume(USHORT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WaitUntilDone(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSyncSpeakTimeout(ULONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSyncSpeakTimeout(ULONG*) override { return E_NOTIMPL; }
    HANDLE STDMETHODCALLTYPE SpeakCompleteEvent() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, WINBOOL*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG) override {
        return E_NOTIMPL;
    }

  private:
    // Starts at 1, the creator's own reference, which CreateInstance gives back.
    std::atomic<long> references_{1};
    ULONG streams_ = 0;
};

// Makes a new voice for each CreateInstance call. The factory itself keeps no count: AddRef and
// Release return fixed numbers that are never 0.
class StandinFactory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            // No AddRef is needed here, since the factory's lifetime does not depend on
            // references.
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is one static object: it is never freed.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // Voices cannot be built into an outer COM object.
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* voice = new StandinVoice();
        const HRESULT result = voice->QueryInterface(id, object);
        // Drops the creator's reference. If QueryInterface succeeded, the count goes from 2 to 1
        // and the caller owns the voice; if it failed, it goes from 1 to 0 and the voice is
        // deleted.
        voice->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        // Locks share the counter with the voices, so a locked DLL stays loaded even with no voice
        // alive. Each lock must be matched by one unlock, or the count never returns to 0.
        liveObjects += lock ? 1 : -1;
        return S_OK;
    }
};

StandinFactory factory;

}  // namespace

// COM's two entries into the DLL, exported by sapi_standin.def.
extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // SAPI's voice is the one class served here; a request for another class is refused before the
    // factory is asked.
    if (classId != CLSID_SpVoice) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(id, object);
}

// COM asks this before it unloads the DLL. S_FALSE keeps the code in memory while a voice or a
// lock remains, since a call on a living voice would otherwise land in unloaded code.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return liveObjects == 0 ? S_OK : S_FALSE;
}
