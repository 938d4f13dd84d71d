/*
 * Runs a blocking HTTP request through libcurl and hands the response to a caller's sink.
 * HttpTransfer_Perform first makes sure the library is loaded, which happens once per process,
 * then checks the URL, configures a fresh easy handle and runs it. During the run libcurl calls
 * OnHeader and OnWrite on the same thread, and both share one Context that gathers the header
 * lines and remembers whether the sink has been given them. The sink gets the head before the
 * first body chunk, or after the run when there was no body. The returned stage and message tell
 * how far a failed request came.
 */
#include "platform/http_transfer.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace {

// libcurl, loaded at the first transfer: a program that makes none does not map it and the
// libraries it needs (a quarter of what a start loads).
struct Curl {
    // Each pointer takes its signature from curl.h but is filled by name in LoadCurl, so a call
    // added here also needs its Resolve line there.
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    CURLcode (*easy_perform)(CURL*);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLU* (*url)();
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned);
    CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned);
    void (*url_cleanup)(CURLU*);
    void (*free)(void*);
};

Curl Lib{};
// Written only inside the one-time load, so later readers see a text that no longer changes.
std::string LoadFailure;

// F is deduced from the field passed as out, which gives the untyped dlsym address the field's own
// signature.
template <class F>
bool Resolve(void* library, const char* name, F*& out) {
    out = reinterpret_cast<F*>(::dlsym(library, name));
    if (out == nullptr) LoadFailure = std::string("libcurl has no ") + name;
    return out != nullptr;
}

// Loads libcurl and initialises it; false with LoadFailure saying why.
bool LoadCurl() {
    // The handle is not kept or closed, so the pointers in Lib stay valid until the process ends.
    // RTLD_LOCAL keeps libcurl's symbols out of the lookups of libraries loaded later.
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        LoadFailure = why != nullptr ? why : "libcurl.so.4 could not be loaded";
        return false;
    }
    // The chain stops at the first symbol that is missing, so LoadFailure names that one and the
    // fields after it stay null.
    const bool all = Resolve(library, "curl_global_init", Lib.global_init) &&
                     Resolve(library, "curl_easy_init", Lib.easy_init) &&
                     Resolve(library, "curl_easy_setopt", Lib.easy_setopt) &&
                     Resolve(library, "curl_easy_getinfo", Lib.easy_getinfo) &&
                     Resolve(library, "curl_easy_perform", Lib.easy_perform) &&
                     Resolve(library, "curl_easy_cleanup", Lib.easy_cleanup) &&
                     Resolve(library, "curl_easy_strerror", Lib.easy_strerror) &&
                     Resolve(library, "curl_slist_append", Lib.slist_append) &&
                     Resolve(library, "curl_slist_free_all", Lib.slist_free_all) &&
                     Resolve(library, "curl_url", Lib.url) && Resolve(library, "curl_url_set", Lib.url_set) &&
                     Resolve(library, "curl_url_get", Lib.url_get) &&
                     Resolve(library, "curl_url_cleanup", Lib.url_cleanup) && Resolve(library, "curl_free", Lib.free);
    if (!all) return false;
    const CURLcode code = Lib.global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        LoadFailure = std::string("curl_global_init: ") + Lib.easy_strerror(code);
        return false;
    }
    return true;
}

// State of one transfer, living on the stack of HttpTransfer_Perform and reached by the callbacks
// through their user pointer.
struct Context {
    HttpTransferSink* sink;
    std::string head;
    bool headDone = false;
    bool bodyStarted = false;
    CURL* curl = nullptr;
};

// Gives the collected head to the sink unless that was already done for this response. It can
// therefore be called from each place where the head may turn out to be complete.
void FinishHead(Context& c) {
    if (c.headDone) return;
    c.headDone = true;
    long status = 0;
    Lib.easy_getinfo(c.curl, CURLINFO_RESPONSE_CODE, &status);
    // The length stays -1 when the server sent none, and is put back to -1 if the query itself
    // fails.
    curl_off_t length = -1;
    if (Lib.easy_getinfo(c.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    c.sink->OnHead(static_cast<int>(status), c.head, length);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& c = *static_cast<Context*>(user);
    // The data is not null-terminated, so n is the only bound. It must also be returned unchanged,
    // because libcurl takes another value as an error and stops.
    const size_t n = size * count;
    // A new status line (after a redirect or an interim answer) starts a new head.
    if (n >= 5 && std::strncmp(data, "HTTP/", 5) == 0) {
        c.head.clear();
        c.headDone = false;
    }
    c.head.append(data, n);
    return n;
}

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& c = *static_cast<Context*>(user);
    const size_t n = size * count;
    // The first body byte proves that the header lines are over, so the sink learns the status
    // before it sees data.
    FinishHead(c);
    c.bodyStarted = true;
    // Returning 0 for a non-empty chunk makes libcurl end the transfer with a write error, which
    // Perform then reports as a Read failure.
    return c.sink->OnBody(reinterpret_cast<const uint8_t*>(data), n) ? n : 0;
}

// The URL with its password part removed; empty when it does not parse.
std::string WithoutPassword(const char* url) {
    CURLU* parts = Lib.url();
    if (parts == nullptr) return std::string();
    std::string out;
    if (Lib.url_set(parts, CURLUPART_URL, url, CURLU_URLENCODE) == CURLUE_OK) {
        Lib.url_set(parts, CURLUPART_PASSWORD, nullptr, 0);
        char* text = nullptr;
        if (Lib.url_get(parts, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr) out = text;
        // The text was allocated by libcurl and must go back through its own free.
        Lib.free(text);
    }
    Lib.url_cleanup(parts);
    return out;
}

// Errors met before a request could be sent: name lookup, the connection itself and the TLS
// handshake with its certificate check.
bool IsConnectStage(CURLcode code) {
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
           code == CURLE_COULDNT_CONNECT || code == CURLE_SSL_CONNECT_ERROR ||
           code == CURLE_PEER_FAILED_VERIFICATION;
}

}  // namespace

bool HttpTransfer_Init() {
    static std::once_flag once;
    static bool ok = false;
    // Threads that arrive during the load wait for it and then read the same result. A failed load
    // is remembered too and not tried again.
    std::call_once(once, [] { ok = LoadCurl(); });
    return ok;
}

const char* HttpTransfer_InitFailure() { return LoadFailure.c_str(); }

HttpTransferResult HttpTransfer_Perform(const HttpTransferRequest& request, HttpTransferSink& sink) {
    HttpTransferResult result;
    if (!HttpTransfer_Init()) {
        result.stage = HttpStage::Start;
        result.message = LoadFailure;
        return result;
    }
    const std::string url = request.url != nullptr ? WithoutPassword(request.url) : std::string();
    // A URL that did not parse is an empty string here, so it fails this test along with schemes
    // such as ftp.
    const bool webUrl = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!webUrl) {
        result.stage = HttpStage::Url;
        result.message = "The URL is invalid.";
        return result;
    }
    CURL* curl = Lib.easy_init();
    if (curl == nullptr) {
        result.stage = HttpStage::Start;
        result.message = "The transfer library could not start a request.";
        return result;
    }
    Context c;
    c.sink = &sink;
    c.curl = curl;
    curl_slist* headers = nullptr;
    // Splits the text into one list entry per line. Runs of CR and LF count as a single break, so
    // "A: 1\r\n\r\nB: 2" gives two entries and no empty one. The temporary string may die at once
    // because slist_append copies it.
    if (request.headers != nullptr) {
        const char* p = request.headers;
        while (*p != '\0') {
            const char* end = p;
            while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
            if (end > p) headers = Lib.slist_append(headers, std::string(p, static_cast<size_t>(end - p)).c_str());
            p = end;
            while (*p == '\r' || *p == '\n') ++p;
        }
    }
    Lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
    Lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Number options are passed as long (1L) because the function is variadic and does not convert
    // an int.
    Lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a program
    // with several threads.
    Lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Lib.easy_setopt(curl, CURLOPT_USERAGENT, "Zindral HTTP");
    Lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    Lib.easy_setopt(curl, CURLOPT_HEADERDATA, &c);
    Lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    Lib.easy_setopt(curl, CURLOPT_WRITEDATA, &c);
    const std::string method = request.method != nullptr ? request.method : "GET";
    if (method == "GET") {
        Lib.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // Replaces only the verb in the request line. A PUT with a body is thus sent the way a
        // POST is, but under its own name.
        if (method != "POST") Lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (request.body != nullptr && request.bodyLength > 0) {
            // The explicit size lets the body contain zero bytes. libcurl keeps the pointer
            // without copying, so the body must stay valid until easy_perform returns.
            Lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength));
            Lib.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body);
        } else if (method == "POST") {
            // Setting the post fields is what turns the request into a POST, so a POST without a
            // body needs them as well, with a length of 0.
            Lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
            Lib.easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        }
    }
    if (headers != nullptr) Lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = Lib.easy_perform(curl);
    if (code == CURLE_OK) {
        // A response without a body never reaches OnWrite, so its head is delivered here.
        FinishHead(c);
    } else {
        // Once response data has arrived the failure counts as Read, whatever the error code says.
        if (c.headDone || c.bodyStarted) {
            result.stage = HttpStage::Read;
        } else {
            result.stage = IsConnectStage(code) ? HttpStage::Connect : HttpStage::Send;
            // Header lines had come in but no body, so the sink still gets what was collected.
            if (!c.head.empty()) {
                FinishHead(c);
                result.stage = HttpStage::Read;
            }
        }
        result.message = Lib.easy_strerror(code);
    }
    // The list is used by the handle during the transfer, so it may be freed only after
    // easy_perform.
    Lib.slist_free_all(headers);
    Lib.easy_cleanup(curl);
    return result;
}
