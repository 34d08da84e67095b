/*
 * Forwards text lookups to the current host; the language tests compare its answer to one key.
 */
#include "General/Localization.h"

#include "General/Host.h"

std::string Localization::getString(const std::string& key) { return Host::get().getLocalizationStr(key); }

bool Localization::isEnglishLanguage() { return getString("LANGUAGE_ISO") == "EN"; }

bool Localization::isRussianLanguage() { return getString("LANGUAGE_ISO") == "RU"; }
