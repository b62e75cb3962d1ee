// Which printer the walk asks, decided from the queue's device URI: a
// printer's own host; through a print server, the host of the device URI the
// server keeps for that queue; a dnssd service, the host libcups resolves it
// to; a URI without a network host (usb, file, ...), none.
#pragma once

#include <string>

enum {
    kWalkTargetHost = 0,        // agent names the printer's host
    kWalkTargetNoNetworkHost,   // the URI names no network host: no walk
    kWalkTargetBadHost,         // the URI's host cannot be a host name (it would be read as an option, ...)
    kWalkTargetUnknownHost,     // the host does not resolve: no walk
};

struct WalkTarget {
    int kind = kWalkTargetNoNetworkHost;
    std::string agent;  // the SNMP library's peer name: the host, or "udp6:[literal]"
    std::string host;   // the host as said to a person: no user, password or port
};

// Reads a device URI without asking anyone: the host of a socket, lpd, ipp,
// ipps, http or https URI (kWalkTargetHost, before any name lookup), no
// network host for every other scheme and for a URI without a host, a bad host
// for one that is not a usable host name.  A dnssd URI gives
// kWalkTargetNoNetworkHost here; WalkTargetOfDeviceURI resolves it.
WalkTarget WalkTargetOfURIText(const char *uri);

// The walk's target for a device URI: WalkTargetOfURIText, with an ipp(s)
// URI of a print server's queue or class followed to the device URI the
// server keeps for it (a few hops at most; a class by its first member), a
// dnssd URI resolved, and the host looked up once.  Each URI is decided once
// per process: later walks (Manage Profiles) ask nobody again.
WalkTarget WalkTargetOfDeviceURI(const char *uri);

// Forgets the decisions made so far (tests).
void vForgetWalkTargets(void);
