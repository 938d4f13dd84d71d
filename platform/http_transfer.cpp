#include "platform/http_transfer.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

struct Context {
    HttpTransferSink* sink;
    std::string head;
    bool headDone = false;
    bool bodyStarted = false;
    CURL* curl = nullptr;
};

void FinishHead(Context& c) {
    if (c.headDone) return;
    c.headDone = true;
    long status = 0;
    curl_easy_getinfo(c.curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(c.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    c.sink->OnHead(static_cast<int>(status), c.head, length);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& c = *static_cast<Context*>(user);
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
    FinishHead(c);
    c.bodyStarted = true;
    return c.sink->OnBody(reinterpret_cast<const uint8_t*>(data), n) ? n : 0;
}

// The URL with its password part removed; empty when it does not parse.
std::string WithoutPassword(const char* url) {
    CURLU* parts = curl_url();
    if (parts == nullptr) return std::string();
    std::string out;
    if (curl_url_set(parts, CURLUPART_URL, url, CURLU_URLENCODE) == CURLUE_OK) {
        curl_url_set(parts, CURLUPART_PASSWORD, nullptr, 0);
        char* text = nullptr;
        if (curl_url_get(parts, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr) out = text;
        curl_free(text);
    }
    curl_url_cleanup(parts);
    return out;
}

bool IsConnectStage(CURLcode code) {
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
           code == CURLE_COULDNT_CONNECT || code == CURLE_SSL_CONNECT_ERROR ||
           code == CURLE_PEER_FAILED_VERIFICATION;
}

}  // namespace

bool HttpTransfer_Init() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

HttpTransferResult HttpTransfer_Perform(const HttpTransferRequest& request, HttpTransferSink& sink) {
    HttpTransferResult result;
    const std::string url = request.url != nullptr ? WithoutPassword(request.url) : std::string();
    const bool webUrl = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!webUrl) {
        result.stage = HttpStage::Url;
        result.message = "The URL is invalid.";
        return result;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.stage = HttpStage::Start;
        result.message = "The transfer library could not start a request.";
        return result;
    }
    Context c;
    c.sink = &sink;
    c.curl = curl;
    curl_slist* headers = nullptr;
    if (request.headers != nullptr) {
        const char* p = request.headers;
        while (*p != '\0') {
            const char* end = p;
            while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
            if (end > p) headers = curl_slist_append(headers, std::string(p, static_cast<size_t>(end - p)).c_str());
            p = end;
            while (*p == '\r' || *p == '\n') ++p;
        }
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Zindral HTTP");
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &c);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &c);
    const std::string method = request.method != nullptr ? request.method : "GET";
    if (method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (request.body != nullptr && request.bodyLength > 0) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body);
        } else if (method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        }
    }
    if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        FinishHead(c);
    } else {
        if (c.headDone || c.bodyStarted) {
            result.stage = HttpStage::Read;
        } else {
            result.stage = IsConnectStage(code) ? HttpStage::Connect : HttpStage::Send;
            if (!c.head.empty()) {
                FinishHead(c);
                result.stage = HttpStage::Read;
            }
        }
        result.message = curl_easy_strerror(code);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}
