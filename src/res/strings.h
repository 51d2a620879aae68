// The texts of the string table that the driver loads by name.
#pragma once

#define IDS_TIME_EXCEEDED 115
#define IDS_PASSWORD_EXPIRED 119
#define IDS_DIRECTORY_UNSUPPORTED 129
#define IDS_DIRECTORY_NOT_SET 130
#define IDS_SECURITY_UNSUPPORTED 133
#define IDS_PROPERTY_DIFFERS 136
