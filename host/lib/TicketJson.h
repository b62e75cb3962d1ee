// The ticket's PPD dictionary as JSON, the form in which hosts read and write
// it: one object, keys to strings, numbers or booleans.
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <nlohmann/json.hpp>

#include "HostError.h"

// Adds the entries of the JSON object in file to dict: strings stay strings,
// numbers become numbers and true/false booleans (so that a ticket can carry
// a value of the wrong type on purpose).  False with status 2 and the reason
// when the file cannot be read, is not JSON or holds another kind of value.
bool TicketLoadJson(const std::string &file, CFMutableDictionaryRef dict, HostError &error);
// The dictionary's entries with string keys as a JSON object.
nlohmann::json TicketToJson(CFDictionaryRef dict);
// The dictionary's entries whose key and value are both strings.
std::map<std::string, std::string> TicketStrings(CFDictionaryRef dict);
// Stores value under key in dict as strings.
void TicketSetString(CFMutableDictionaryRef dict, const std::string &key, const std::string &value);
