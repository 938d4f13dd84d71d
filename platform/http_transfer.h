// One HTTP transfer on the calling thread, over libcurl. Only "http" and
// "https" URLs are fetched (also across redirects).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class HttpTransferSink {
public:
    virtual ~HttpTransferSink() = default;
    // The response head is complete: status code, raw header lines (CRLF
    // separated, status line first) and the Content-Length (-1 when absent).
    virtual void OnHead(int status, const std::string& rawHeaders, int64_t contentLength) = 0;
    // A chunk of the body; false aborts the transfer.
    virtual bool OnBody(const uint8_t* data, size_t size) = 0;
};

struct HttpTransferRequest {
    const char* url = nullptr;
    const char* method = "GET";     // "GET", "POST" or any other verb
    const char* headers = nullptr;  // "Name: value" lines separated by CR LF, or null
    const uint8_t* body = nullptr;
    size_t bodyLength = 0;
};

// Where a transfer failed; the names are the runtime's operation names.
enum class HttpStage { None, Start, Url, Connect, Send, Read };

struct HttpTransferResult {
    HttpStage stage = HttpStage::None;  // None: the transfer completed
    std::string message;                // the library's text of the failure
};

// Loads and initialises the transfer library once; false when it cannot be used.
bool HttpTransfer_Init();
// Why HttpTransfer_Init failed ("" when it did not).
const char* HttpTransfer_InitFailure();
// Runs the transfer to its end. The URL's password, if any, is not sent.
HttpTransferResult HttpTransfer_Perform(const HttpTransferRequest& request, HttpTransferSink& sink);
