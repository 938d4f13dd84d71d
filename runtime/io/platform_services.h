// The built-ins of services that exist only on other platforms (advertising,
// web overlays, a social network, analytics, phone and tablet tiles, console
// user and network services, video, push notifications). Each answers a
// fixed value, some with a log line.
#pragma once

// The families registered by the service registrar.
void PlatformServices_AddVumoFunctions();
// The win8_* family.
void InitWin8Functions();
// The push_* family.
void InitPushFunctions();
