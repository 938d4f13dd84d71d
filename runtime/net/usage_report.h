// The once-per-run usage report: a short description of the machine and the
// game, compressed and sent in the query of one HTTP GET. Off unless the
// setting turns it on.
#pragma once

#include <string>

// The setting that allows the report (off by default).
extern bool UsageReportEnabled;
constexpr const char* USAGE_REPORT_HOST = "usage.drassel.dev";

// Builds and sends the report when the setting and the archive's report flag allow it.
void UsagePing_Send();
// The report's text (before compression).
std::string UsageReport_BuildText();
// The URL carrying the text, with a validation value from the start index (0 to 11).
std::string UsageReport_BuildUrl(const std::string& text, int validateStart);
// Letters, digits and "-_.~" kept; every other byte as "%XX".
std::string UrlEncode(const std::string& text);

// The audio device facts of the report.
int Audio_GetRecorderCount();
const char* Audio_GetDeviceName();
