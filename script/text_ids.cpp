// The table of text ids the code names. A yes/no notice shows its id and the id with "_HEADER";
// a family is a prefix, a range of numbers and the suffixes each number takes.
#include "script/text_ids.h"

#include <initializer_list>

namespace lo {

namespace {

// Ids written out in the code, one by one (the story banner's caption is the engine's).
const char* const kNamed[] = {
    "ACHIEVEMENTS",
    "BONUS",
    "BTN_APPLY",
    "BTN_BACK",
    "BTN_CANCEL",
    "BTN_DOWNLOAD",
    "BTN_FACEBOOK",
    "BTN_LATER",
    "BTN_NO",
    "BTN_OK",
    "BTN_YES",
    "BUY_DIAMONDS_COINS",
    "BUY_DIAMONDS_TITLE",
    "CHALLENGE",
    "CHANGE_PROFILE",
    "CHINESE_SIMPLIFIED",
    "CHINESE_TRADITIONAL",
    "CLICK_TO_CONTINUE",
    "CONNECTION_FAIL_DIALOG_BUTTON_CONTINUE",
    "CONNECTION_FAIL_DIALOG_DESC",
    "CONNECTION_FAIL_DIALOG_TITLE",
    "DATA_DOWNLOAD_CONFIRM",
    "DATA_DOWNLOAD_DL_PROGRESS",
    "DATA_DOWNLOAD_DL_STOP_DOWNLOAD",
    "DATA_DOWNLOAD_DOWNLOADING",
    "DATA_DOWNLOAD_FAILED",
    "DATA_DOWNLOAD_FULL_MSG",
    "DATA_DOWNLOAD_REST_OF_LEVELS",
    "DATA_DOWNLOAD_UNSTABLE_CONNECTION",
    "DELETE_SLOT_DIALOG_CANCEL",
    "DELETE_SLOT_DIALOG_DELETE",
    "DELETE_SLOT_DIALOG_HEADER",
    "DELETE_SLOT_DIALOG_TEXT",
    "DIALOG_STAY_IN_TOUCH_CONTINUE",
    "DIALOG_STAY_IN_TOUCH_MESSAGE",
    "DIALOG_STAY_IN_TOUCH_TITLE",
    "DIALOG_YESNO_NO",
    "DIALOG_YESNO_YES",
    "DUTCH",
    "ENDLESS",
    "ENDLESS_LOCATION",
    "ENDLESS_NOTICE",
    "ENGLISH",
    "EPISODE",
    "EVENT_ALL_BONUS",
    "FACEBOOK_LOGIN",
    "FACEBOOK_LOGOUT",
    "FB_NO_CONNECTION_ENDLESS",
    "FILIPINO",
    "FLAMINGO_LEVEL",
    "FRENCH",
    "FULLSCREEN",
    "GERMAN",
    "GOTO_MAP",
    "INDONESIAN",
    "ITALIAN",
    "JAPANESE",
    "KOREAN",
    "LANGUAGE_SETTINGS",
    "LANGUAGE_TITLE",
    "LOADING",
    "MENU_BUY",
    "MENU_CAST",
    "MENU_CREDITS",
    "MENU_DAYS",
    "MENU_EXIT",
    "MENU_HOWTOPLAY",
    "MENU_PLAY",
    "MENU_SETTINGS",
    "MENU_SPIN",
    "MENU_SUPPORT",
    "MENU_TRYAGAIN",
    "METAGAME",
    "MOUSE_BONUS",
    "NO_CONNECTION",
    "NO_INTERNET_CONNECTION",
    "PLAYER_SELECT",
    "POLISH",
    "PORTUGUESE",
    "PRIVACY_ACCEPT",
    "PRIVACY_DECLINE",
    "PRIVACY_MESSAGE",
    "PRIVACY_MESSAGE_LINK",
    "QUICK_BONUS",
    "RESET2",
    "RESET_PROFILE",
    "RESULT_CONTINUE",
    "RESULT_SCORE",
    "RESULT_TITLE_WON",
    "RETRY_LEVEL",
    "RUSSIAN",
    "SAVE_SLOT_LEVEL_FMT",
    "SCORE",
    "SETTINGS_MUSIC",
    "SETTINGS_SOUND",
    "SHARE_DIALOG_SAVEDESC",
    "SHARE_DIALOG_SHAREDESC",
    "SHOW_HINTS",
    "SKIP",
    "SKIP_STORY",
    "SPANISH",
    "SPIN_FOR_LOCATION",
    "SWEDISH",
    "TERMS_MESSAGE_LINK",
    "THAI",
    "UNTIL_NEW_SPIN",
    "UPGRADES_HINT1_TEXT",
    "UPGRADES_HINT2_TEXT",
    "UPGRADES_HINT3_TEXT",
    "UPGRADES_HINT4_TEXT",
    "UPGRADES_HINTBUTTON_TEXT",
    "UPGRADES_PLAYBUTTON_TEXT",
    "VIETNAMESE",
    "EVENT_BAR_DESC_s2_ch1_lvl9_bns1_flamingo",
    "STORY_START_BANNER",
};

// Notices the code opens through the yes/no dialog, which also shows "<id>_HEADER".
const char* const kNotices[] = {"ACHIEVEMENTS",   "CHALLENGE",     "METAGAME",
                                "ENDLESS_NOTICE", "GOTO_MAP",      "RETRY_LEVEL",
                                "RESET2",         "NO_CONNECTION", "NO_INTERNET_CONNECTION"};

// One row of generated ids. Both ends of the range are included, and a row with no suffixes gives
// no ids at all, so a family whose ids end in the number carries one empty suffix.
struct Family {
  const char* prefix;
  int from, to;
  // Only a view of the braces written in the row. Its backing array lives as long as kFamilies
  // because the row is initialised as an aggregate; a constructor on Family that copies the list
  // would leave it dangling.
  std::initializer_list<const char*> suffixes;
};

// The TITLE_CHAPTER_ row gives 6 x 2 = 12 ids, from TITLE_CHAPTER_1_1 to TITLE_CHAPTER_6_2; the
// LOADING_TIP_ row starts at 0 and gives 12, LOADING_TIP_0 to LOADING_TIP_11. Numbers are written
// without padding.
const Family kFamilies[] = {
    {"TITLE_CHAPTER_", 1, 6, {"_1", "_2"}},
    {"LOADING_TIP_", 0, 11, {""}},
    {"AVATAR_NAME_", 1, 5, {""}},
    {"ACHIEVEMENT_", 1, 18, {"_TITLE", "_DESC"}},
    {"HOW_TO_", 1, 11, {"_TITLE", "_DESC"}},
};

// Joins the four sources in a fixed order: written-out ids, notice headers, families, shop tiles.
// The tiles have their own loops because they run over two numbers, which a Family row cannot
// express: 6 chapters x 7 tiles x 2 kinds = 84 ids.
std::vector<std::string> build() {
  std::vector<std::string> ids(std::begin(kNamed), std::end(kNamed));
  // Adds the header id alone. The notice's own id comes from kNamed, so a new notice has to be
  // entered in both lists.
  for (const char* notice : kNotices) ids.push_back(std::string(notice) + "_HEADER");
  for (const Family& f : kFamilies)
    for (int n = f.from; n <= f.to; ++n)
      for (const char* suffix : f.suffixes) ids.push_back(f.prefix + std::to_string(n) + suffix);
  // The shop's tiles: "UPGRADES_LABEL_CH0<c>_U0<n>" and "UPGRADES_DESC_..." of six chapters.
  for (int c = 1; c <= 6; ++c)
    for (int n = 1; n <= 7; ++n)
      for (const char* kind : {"UPGRADES_LABEL", "UPGRADES_DESC"})
        ids.push_back(std::string(kind) + "_CH0" + std::to_string(c) + "_U0" + std::to_string(n));
  // Nothing is sorted or merged here, so an id entered in two places would appear twice in the
  // result.
  return ids;
}

}  // namespace

// The table is built on the first call and kept, so later calls cost nothing and the returned
// reference stays valid until static objects are destroyed at exit.
const std::vector<std::string>& codeTextIds() {
  static const std::vector<std::string> ids = build();
  return ids;
}

}  // namespace lo
