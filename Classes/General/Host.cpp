/*
 * Holds the current host; the pointer falls back to g_quietHost.
 */
#include "General/Host.h"

namespace {
Host g_quietHost;
Host* g_host = &g_quietHost;
}  // namespace

Host& Host::get() { return *g_host; }

void Host::set(Host* host) { g_host = host ? host : &g_quietHost; }
