// Deciding which printer the walk asks, from the queue's device URI.
#include "WalkTarget.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cctype>
#include <cstring>
#include <map>

#include <cups/cups.h>

namespace {

// A printer behind at most this many print servers (or classes) is found.
enum { kWalkTargetHops = 4 };
// How long a print server or a dnssd lookup may take before the walk gives
// up on it.
enum { kWalkTargetWaitMs = 3000 };

struct URIParts {
    int status = HTTP_URI_STATUS_BAD_URI;
    std::string scheme, host, resource;
    int port = 0;
};

URIParts PartsOf(const char *uri)
{
    URIParts parts;
    char scheme[32] = "", user[256] = "", host[256] = "", resource[HTTP_MAX_URI] = "";
    parts.status = httpSeparateURI(HTTP_URI_CODING_MOST, uri, scheme, sizeof scheme, user, sizeof user, host,
                                   sizeof host, &parts.port, resource, sizeof resource);
    parts.scheme = scheme;
    for (char &c : parts.scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    parts.host = host;
    parts.resource = resource;
    return parts;
}

// Schemes whose host is the printer (or, for ipp and ipps, a print server
// that knows the printer).
bool bNetworkScheme(const std::string &scheme)
{
    for (const char *s : {"socket", "lpd", "ipp", "ipps", "http", "https"})
        if (scheme == s)
            return true;
    return false;
}

// A host name or an IP literal: letters, digits, ".", "-" and "_", not
// beginning with "-" (the SNMP library would read it as an option) or ".";
// an IPv6 literal (it has a ":") may also hold its zone after "%".  A host of
// 254 bytes or more is no DNS name (and may have been cut short).
bool bUsableHost(const std::string &host)
{
    if (host.empty() || host.size() >= 254 || host[0] == '-' || host[0] == '.')
        return false;
    const bool literal6 = host.find(':') != std::string::npos;
    for (unsigned char c : host) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_')
            continue;
        if (literal6 && (c == ':' || c == '%'))
            continue;
        return false;
    }
    return true;
}

bool bHostResolves(const std::string &host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
        return false;
    freeaddrinfo(found);
    return true;
}

bool bServerQueue(const URIParts &parts)
{
    return (parts.scheme == "ipp" || parts.scheme == "ipps") &&
           (parts.resource.rfind("/printers/", 0) == 0 || parts.resource.rfind("/classes/", 0) == 0);
}

// The URI of resource on the server of parts.
std::string sOnServer(const URIParts &parts, const std::string &resource)
{
    char uri[HTTP_MAX_URI];
    if (httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, parts.scheme.c_str(), nullptr, parts.host.c_str(),
                        parts.port, resource.c_str()) < HTTP_URI_STATUS_OK)
        return "";
    return uri;
}

// Asks the print server of parts for the device URI of its queue, or for a
// class the URI of its first member on the same server.  Empty when the
// server does not answer or tells neither (then the host is no print server's
// but the printer's own).
std::string sAskServer(const URIParts &parts)
{
    http_t *http = httpConnect2(parts.host.c_str(), parts.port, nullptr, AF_UNSPEC,
                                parts.scheme == "ipps" ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                kWalkTargetWaitMs, nullptr);
    if (http == nullptr)
        return "";
    httpSetTimeout(http, static_cast<double>(kWalkTargetWaitMs) / 1000.0, nullptr, nullptr);
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    // The printer's URI without the user's name or password.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 sOnServer(parts, parts.resource).c_str());
    static const char *const kAsked[] = {"device-uri", "member-uris"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kAsked);
    ipp_t *response = cupsDoRequest(http, request, parts.resource.c_str());
    httpClose(http);
    std::string next;
    if (response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        // A class has members (and a device URI of no use); a queue has a
        // device URI.
        if (ipp_attribute_t *members = ippFindAttribute(response, "member-uris", IPP_TAG_URI)) {
            // The server names its members by a host of its own choosing;
            // they are asked on the server just asked.
            const char *member = ippGetString(members, 0, nullptr);
            URIParts memberParts = PartsOf(member != nullptr ? member : "");
            if (memberParts.status >= HTTP_URI_STATUS_OK && memberParts.resource.rfind("/printers/", 0) == 0)
                next = sOnServer(parts, memberParts.resource);
        } else if (ipp_attribute_t *device = ippFindAttribute(response, "device-uri", IPP_TAG_URI)) {
            const char *uri = ippGetString(device, 0, nullptr);
            next = uri != nullptr ? uri : "";
        }
    }
    ippDelete(response);
    return next;
}

// The URI libcups resolves a dnssd URI to, or empty.
std::string sResolveService(const char *uri)
{
    cups_dest_t dest{};
    dest.name = const_cast<char *>("walk");
    dest.num_options = cupsAddOption("device-uri", uri, 0, &dest.options);
    char resource[HTTP_MAX_URI];
    http_t *http = cupsConnectDest(&dest, CUPS_DEST_FLAGS_DEVICE, kWalkTargetWaitMs, nullptr, resource,
                                   sizeof resource, nullptr, nullptr);
    if (http != nullptr)
        httpClose(http);
    const char *resolved = cupsGetOption("device-uri", dest.num_options, dest.options);
    std::string found = resolved != nullptr && std::strcmp(resolved, uri) != 0 ? resolved : "";
    cupsFreeOptions(dest.num_options, dest.options);
    return found;
}

WalkTarget Resolve(const char *uri, int hops)
{
    URIParts parts = PartsOf(uri);
    if (parts.scheme == "dnssd" && hops > 0) {
        std::string resolved = sResolveService(uri);
        if (!resolved.empty() && PartsOf(resolved.c_str()).scheme != "dnssd")
            return Resolve(resolved.c_str(), hops - 1);
        WalkTarget unknown;
        unknown.kind = kWalkTargetUnknownHost;
        unknown.host = parts.host;
        return unknown;
    }
    WalkTarget target = WalkTargetOfURIText(uri);
    if (target.kind != kWalkTargetHost)
        return target;
    if (bServerQueue(parts) && hops > 0) {
        std::string next = sAskServer(parts);
        if (!next.empty())
            return Resolve(next.c_str(), hops - 1);
    }
    if (!bHostResolves(parts.host))
        target.kind = kWalkTargetUnknownHost;
    return target;
}

std::map<std::string, WalkTarget> &Decided(void)
{
    static std::map<std::string, WalkTarget> decided;
    return decided;
}

} // namespace

WalkTarget WalkTargetOfURIText(const char *uri)
{
    WalkTarget target;
    URIParts parts = PartsOf(uri != nullptr ? uri : "");
    if (!bNetworkScheme(parts.scheme))
        return target;
    if (parts.status >= HTTP_URI_STATUS_OK && parts.host.empty())
        return target;
    if (parts.status == HTTP_URI_STATUS_BAD_HOSTNAME || parts.status == HTTP_URI_STATUS_BAD_PORT ||
        parts.status == HTTP_URI_STATUS_BAD_USERNAME || !bUsableHost(parts.host)) {
        target.kind = kWalkTargetBadHost;
        return target;
    }
    target.kind = kWalkTargetHost;
    target.host = parts.host;
    target.agent = parts.host.find(':') != std::string::npos ? "udp6:[" + parts.host + "]" : parts.host;
    return target;
}

WalkTarget WalkTargetOfDeviceURI(const char *uri)
{
    std::string key = uri != nullptr ? uri : "";
    auto &decided = Decided();
    auto it = decided.find(key);
    if (it != decided.end())
        return it->second;
    WalkTarget target = Resolve(key.c_str(), kWalkTargetHops);
    decided[key] = target;
    return target;
}

void vForgetWalkTargets(void)
{
    Decided().clear();
}
