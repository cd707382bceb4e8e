#pragma once
// Names of the pictures the front end's scenes show, beyond the panels' small icons. The
// desktop shell draws each one from shapes (app/ui_pictures.cpp); a scene names them on an
// Image's `picture`.

namespace content {

// Each story level's icon ("quest_book", ...) is its entry's (content/house/levels/).

// A locked level.
inline constexpr const char* kLockPicture = "lock";

// The level loading screen's two pictures: the house by day, then at dusk from 40 % on.
inline constexpr const char* kLoadingFirstPicture = "loading_day";
inline constexpr const char* kLoadingSecondPicture = "loading_dusk";

// Button icons: the sound switch ("sound_on", "sound_off", set by SoundToggle), a video to
// watch, home, the social buttons' pictures, promotion and share.
inline constexpr const char* kVideoIcon = "video";
inline constexpr const char* kHomeIcon = "home";
inline constexpr const char* kMoreIcon = "more";
inline constexpr const char* kFriendsIcon = "friends";
inline constexpr const char* kNewsIcon = "news";
// The promotion buttons' star and the share button's three linked dots.
inline constexpr const char* kPromoIcon = "star";
inline constexpr const char* kShareIcon = "share";
// The language button's globe.
inline constexpr const char* kLanguageIcon = "globe";

}  // namespace content
