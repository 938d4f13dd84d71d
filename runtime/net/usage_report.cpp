#include "runtime/net/usage_report.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/archive_view.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/random.h"
#include "runtime/data/base64.h"
#include "runtime/data/digest.h"
#include "runtime/io/gamepad.h"
#include "runtime/io/os_queries.h"
#include "runtime/net/http.h"

bool UsageReportEnabled = false;

namespace {

// The fixed texts around the digested data; the server uses the same.
constexpr char kDigestHead[5] = {'Z', 'd', 'r', '1', 'k'};
constexpr char kDigestTail[5] = {'K', 'v', '9', 'Q', 'p'};

std::string Hex(const uint8_t* bytes, int count) {
    std::string out;
    char two[3];
    for (int i = 0; i < count; ++i) {
        std::snprintf(two, sizeof(two), "%02x", bytes[i]);
        out += two;
    }
    return out;
}

void Member(std::string& text, const char* key, const std::string& value) {
    text += "\"";
    text += key;
    text += "\" : \"";
    text += value;
    text += "\", ";
}

std::string Format(const char* format, double a, double b) {
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, a, b);
    return buffer;
}

}  // namespace

std::string UrlEncode(const std::string& text) {
    std::string out;
    char escape[4];
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(escape, sizeof(escape), "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

std::string UsageReport_BuildText() {
    std::string text = "{";
    char* machine = nullptr;
    OS_GetMachineGuid(&machine);
    MD5Context md5;
    MD5Init(&md5);
    if (machine != nullptr) MD5Update(&md5, reinterpret_cast<const uint8_t*>(machine), static_cast<uint32_t>(std::strlen(machine)));
    MD5Final(&md5);
    MEM_FREE(machine);
    Member(text, "mID", Hex(md5.digest, 16));
    const uint8_t* header = ArchiveHeader.address;
    const bool full = header != nullptr && ArchiveHeader.length >= 92;
    uint8_t zeros[16] = {};
    Member(text, "mUS", Hex(full ? header + 76 : zeros, 16));
    Member(text, "mZD", Hex(ArchiveHeader.usageId, 16));
    Member(text, "gN", ArchiveHeader.gameName != nullptr ? ArchiveHeader.gameName : "");
    char version[64] = "0.0.0.0";
    if (full)
        std::snprintf(version, sizeof(version), "%d.%d.%d.%d", Archive_I32(header + 44), Archive_I32(header + 48),
                      Archive_I32(header + 56), Archive_I32(header + 52));
    Member(text, "gV", version);
    Member(text, "osT", std::to_string(static_cast<int>(OS_GetType())));
    const double osVersion = OS_GetVersion();
    char osText[64];
    if (osVersion == std::floor(osVersion))
        std::snprintf(osText, sizeof(osText), "0x%08x", static_cast<unsigned>(static_cast<int64_t>(osVersion)));
    else
        std::snprintf(osText, sizeof(osText), "%f", osVersion);
    Member(text, "osV", osText);
    Member(text, "osL", OS_GetLanguage());
    char* region = OS_GetRegion();
    Member(text, "osR", region != nullptr ? region : "");
    MEM_FREE(region);
    char* hardware = OS_GetHardwareInfo();
    if (hardware != nullptr) text += hardware;
    MEM_FREE(hardware);
    char window[64];
    std::snprintf(window, sizeof(window), "%d,%d", static_cast<int>(Display_GetGUIWidth()),
                  static_cast<int>(Display_GetGUIHeight()));
    Member(text, "win", window);
    Member(text, "dpi", Format("%.2f,%.2f", Display_GetDpiX(), Display_GetDpiY()));
    Member(text, "micN", std::to_string(Audio_GetRecorderCount()));
    const char* device = Audio_GetDeviceName();
    Member(text, "aud", device != nullptr ? device : "");
    const int slots = static_cast<int>(GamepadTable.size());
    uint32_t mask = 0;
    std::string pads;
    for (int i = 0; i < slots; ++i) {
        const CGamepad* pad = GamepadTable[static_cast<size_t>(i)];
        const bool connected = pad != nullptr && pad->connected;
        if (connected) {
            mask |= 1;
            char entry[32];
            std::snprintf(entry, sizeof(entry), "(%d,%d),", pad->buttonCount, pad->axisCount);
            pads += entry;
        }
        mask <<= 1;
    }
    char gpad[64];
    std::snprintf(gpad, sizeof(gpad), "%d,0x%08x,", slots, mask);
    // The last member ends with a blank, then the closing brace.
    text += "\"gpad\" : \"";
    text += gpad;
    text += pads;
    text += "\" }";
    return text;
}

std::string UsageReport_BuildUrl(const std::string& text, int validateStart) {
    const uLong sourceLength = static_cast<uLong>(text.size() + 1);
    std::vector<Bytef> packed(2 * sourceLength + 2);
    z_stream stream{};
    deflateInit(&stream, 9);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.c_str()));
    stream.avail_in = static_cast<uInt>(sourceLength);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    const int packedLength = static_cast<int>(stream.total_out);
    deflateEnd(&stream);
    std::vector<char> base64(static_cast<size_t>((packedLength + 2) / 3 * 4 + 1));
    Base64Encode(packed.data(), packedLength, base64.data());
    const std::string data = base64.data();
    MD5Context md5;
    MD5Init(&md5);
    MD5Update(&md5, reinterpret_cast<const uint8_t*>(kDigestHead), 5);
    MD5Update(&md5, reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()));
    MD5Update(&md5, reinterpret_cast<const uint8_t*>(kDigestTail), 5);
    MD5Final(&md5);
    const int start = validateStart < 0 ? 0 : validateStart > 11 ? 11 : validateStart;
    return std::string("https://") + USAGE_REPORT_HOST + "/pingback?data=" + UrlEncode(data) +
           "&validate=" + Hex(md5.digest + start, 2);
}

void UsagePing_Send() {
    if (!UsageReportEnabled || ArchiveHeader.usageBlock == nullptr || ArchiveHeader.usagePing == 0) return;
    const std::string url = UsageReport_BuildUrl(UsageReport_BuildText(), static_cast<int>(Random_Int(12)));
    HTTP_Get(url.c_str(), 0, nullptr, nullptr, nullptr);
}
