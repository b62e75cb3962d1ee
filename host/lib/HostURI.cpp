/*
 * Removes "user:password@" from a URI's authority. It uses libcups only to decide whether the URI
 * parses, and then cuts the text from just after "//" through the chosen '@'.
 */
#include "HostURI.h"

#include <cups/cups.h>

std::string HostURIWithoutUserInfo(const std::string &uri)
{
    const size_t slashes = uri.find("//");
    if (slashes == std::string::npos)
        return uri;
    const size_t start = slashes + 2;
    char scheme[32], user[256], host[256], resource[HTTP_MAX_URI];
    int port = 0;
    const bool parses = httpSeparateURI(HTTP_URI_CODING_NONE, uri.c_str(), scheme, sizeof scheme, user, sizeof user,
                                        host, sizeof host, &port, resource, sizeof resource) >= HTTP_URI_STATUS_OK;
    size_t at;
    if (parses) {
        const size_t end = uri.find_first_of("/?#", start);
        at = uri.rfind('@', end == std::string::npos ? std::string::npos : end);
        if (at != std::string::npos && (at < start || (end != std::string::npos && at > end)))
            at = std::string::npos;
    } else {
        // Without a parse there are no bounds to trust, so the last '@' anywhere after "//" is
        // used.
        at = uri.rfind('@');
        if (at != std::string::npos && at < start)
            at = std::string::npos;
    }
    if (at == std::string::npos)
        return uri;
    return uri.substr(0, start) + uri.substr(at + 1);
}
