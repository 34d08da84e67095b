// The map's social operations: each forwards to the map's social bar, and does nothing while
// there is no map.
#include "map/Map.h"

#include "General/Host.h"
#include "social/SocialBar.h"

void Map::checkInternetConnection() {
    if (Map* map = sharedInstance()) map->getSocialBar().checkInternetConnection();
}

void Map::intertetConnected(bool connected) {
    if (Map* map = sharedInstance()) map->getSocialBar().intertetConnected(connected);
}

void Map::googleLoginSuccsesful() {
    if (Map* map = sharedInstance()) map->getSocialBar().googleLoginSuccsesful(getUnlockedLevelsCount());
}

void Map::openLeaderboard() {
    if (Map* map = sharedInstance())
        map->getSocialBar().openLeaderboard();
    else
        Host::get().showLeaderboards();
}

