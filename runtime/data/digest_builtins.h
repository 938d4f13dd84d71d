// The digest, Base64 and URL built-ins of the service registrar.
#pragma once

// Registers md5_*, sha1_*, base64_*, url_open (and its "Vumo_" twins) and url_get_domain.
void VumoFunctions_AddDigestAndURL();
