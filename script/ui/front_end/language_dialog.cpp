// LanguageDialog: the chooser "languageselector", a scrolling list of the game's eighteen
// languages, one flag row each. A click selects a row and the highlight follows on the next
// frame; the opener gives Apply its action.
#include <string>

#include "engine/runtime.h"
#include "platform/core/audio.h"
#include "platform/core/dialog.h"
#include "platform/core/node_builder.h"
#include "script/ui/declaration.h"
#include "script/ui/front_end/front_end.h"
#include "script/ui/front_end/language_rows.h"
#include "script/ui/front_end/register.h"

namespace lo {

// Built on the first call and kept, so the reference stays valid for later callers. The order is
// the order on screen, and a row's place, counted from 1, becomes its node name in init. key and
// code differ only in the two Chinese rows: key names the flag image, code is the locale stored as
// the selection.
const std::vector<LanguageRow>& languageRows() {
  static const std::vector<LanguageRow> rows = {
      {"de_DE", "de_DE", "GERMAN", "txt"},
      {"en_US", "en_US", "ENGLISH", "txt"},
      {"es_ES", "es_ES", "SPANISH", "txt"},
      {"fr_FR", "fr_FR", "FRENCH", "txt"},
      {"it_IT", "it_IT", "ITALIAN", "txt"},
      {"nl_NL", "nl_NL", "DUTCH", "txt"},
      {"pl_PL", "pl_PL", "POLISH", "txt"},
      {"pt_BR", "pt_BR", "PORTUGUESE", "txt"},
      {"sv_SE", "sv_SE", "SWEDISH", "txt"},
      {"id_ID", "id_ID", "INDONESIAN", "txt"},
      {"tl_PH", "tl_PH", "FILIPINO", "txt"},
      {"vi_VN", "vi_VN", "VIETNAMESE", "txt"},
      {"ru_RU", "ru_RU", "RUSSIAN", "txt"},
      {"th_TH", "th_TH", "THAI", "txt_thai"},
      {"ja_JP", "ja_JP", "JAPANESE", "txt_jap"},
      {"zhHans", "zh-Hans", "CHINESE_SIMPLIFIED", "txt_chinese"},
      {"zhHant", "zh-Hant", "CHINESE_TRADITIONAL", "txt_chinese"},
      {"ko_KR", "ko_KR", "KOREAN", "txt_kor"},
  };
  return rows;
}

// A code other than the two with a hyphen is appended unchanged, so de_DE gives
// languageflag_de_DE. The code is not looked up in languageRows, and installLanguageDialog
// registers blueprints for the listed codes only.
std::string flagBlueprintOf(const std::string& code) {
  if (code == "zh-Hans") return "languageflag_zhHans";
  if (code == "zh-Hant") return "languageflag_zhHant";
  return "languageflag_" + code;
}

namespace {

using namespace front_end;

// Equal to the height of a row's highlight, so neighbouring highlights meet without gap or
// overlap.
constexpr double kRowPitch = 160;
const char* const kClass = "LanguageDialog";

// The empty GameNode has to stay the first child: its name carries the locale code, and onRowClick
// and setCurrentSelectedByLanguage read it from the front of the children. The background starts
// hidden and is the highlight that updateBackgroundItems switches. The label uses the row's own
// preset, so each language name gets the style listed for it.
Value flagRow(const LanguageRow& r) {
  // No size of its own: the row is hit where its highlight lies.
  return withChildren(decl({{"class", "Button"}, {"x", 0}}),
                      {decl({{"class", "GameNode"}, {"name", r.code}}),
                       decl({{"class", "BorderSprite"},
                             {"name", "background"},
                             {"width", 730},
                             {"height", 160},
                             {"x", 0},
                             {"y", 50},
                             {"anchor", "topLeft"},
                             {"image", commonImage("list_bg")},
                             {"border", 52},
                             {"visible", false}}),
                       decl({{"class", "Sprite"},
                             {"name", std::string("flag_") + r.key},
                             {"width", 178},
                             {"height", 122},
                             {"x", 20},
                             {"y", 70},
                             {"anchor", "topLeft"},
                             {"image", std::string("images/gui/dialog_language/") + r.key}}),
                       decl({{"class", "Label"},
                             {"name", "title_text"},
                             {"anchor", "left"},
                             {"x", 230},
                             {"y", 135},
                             {"textSize", 45},
                             {"maxWidth", 1536},
                             {"wrapStyle", "word"},
                             {"textId", r.nameId},
                             {"setup", r.preset}})});
}

// The panel is declared empty and init fills it with rows. Its left edge at -390 is half of its
// 780 width, which centres it in the list.
Value declaration() {
  Value list = withChildren(
      decl({{"class", "BorderSprite"},
            {"name", "listBackground"},
            {"image", commonImage("scroll_field")},
            {"width", 820},
            {"height", 820},
            {"border", 52},
            {"anchor", "top"},
            {"x", 0},
            {"y", -380}}),
      {decl({{"class", "ScrollPanel"},
             {"name", "listPanel"},
             {"width", 780},
             {"height", 802},
             {"x", -390},
             {"y", 8},
             {"anchor", "topLeft"},
             {"contentClipping", true},
             {"scrollLockY", true},
             {"scrollTickDistance", 60},
             {"outOfBoundsMultiplier", 0.05}}),
       decl({{"class", "BorderSprite"},
             {"image", commonImage("scroll_field_shdw")},
             {"width", 810},
             {"anchor", "top"}}),
       decl({{"class", "BorderSprite"},
             {"image", commonImage("scroll_field_shdw_bottom")},
             {"width", 810},
             {"anchor", "bottom"},
             {"y", 820}}),
       withChildren(decl({{"class", "BorderSprite"},
                          {"image", commonImage("scrollbarv")},
                          {"height", 806},
                          {"anchor", "top"},
                          {"x", 380},
                          {"y", 8},
                          {"borderTop", 30},
                          {"borderBottom", 30}}),
                    {withChildren(decl({{"class", "Slider"},
                                        {"name", "scrollbar"},
                                        {"height", 810},
                                        {"minY", 0},
                                        {"maxY", 740}}),
                                  {decl({{"class", "Button"},
                                         {"name", "scrollbar_button"},
                                         {"image", commonImage("btn_scrollv_purple")}})})})});
  Value apply = withChildren(
      decl({{"class", "Button"},
            {"name", "button_apply"},
            {"x", 0},
            {"y", 530},
            {"width", 500},
            {"height", 114}}),
      {decl({{"class", "BorderSprite"},
             {"image", commonImage("btn_rect_green")},
             {"width", 500},
             {"height", 114}}),
       decl({{"class", "Label"}, {"name", "button_apply_label"}, {"textId", "BTN_APPLY"}})});
  return centredModal(kClass, false,
                      {decl({{"class", "BorderSprite"},
                             {"name", "background"},
                             {"width", 1000},
                             {"height", 1100},
                             {"image", commonImage("pu_bg_blueb")},
                             {"border", 52},
                             {"anchor", "center"}}),
                       decl({{"class", "Sprite"},
                             {"name", "LANGUAGE_SHADOW"},
                             {"image", commonImage("title_shadow")},
                             {"x", 10},
                             {"y", -440}}),
                       decl({{"class", "Label"},
                             {"name", "LANGUAGE"},
                             {"textId", "LANGUAGE_TITLE"},
                             {"setup", "txt_level_name"},
                             {"x", 0},
                             {"y", -470}}),
                       list, apply});
}

// Finds a row by the position init wrote into its name. Position 0 matches no row, since numbering
// starts at 1.
Value row(const Value& me, double position) {
  return child(me["scrollPanel"], numberText(position).c_str());
}

// Fills the panel from languageRows, sizes it, creates the scroll node and then hooks up the
// clicks, which needs scrollItems to be stored already. The selection starts at 0 with an empty
// language, which means none chosen.
void init(Dialog& d, Args) {
  Value me = self(d);
  Value panel = child(me, "listPanel");
  put(me, "scrollPanel", panel);
  put(panel, "verticalScroll", child(me, "scrollbar"));
  auto items = Table::make();
  int position = 1;
  for (const LanguageRow& r : languageRows()) {
    Value made = first(invoke(panel, "addComponent",
                              Value(::lo::declaration("blueprints", flagBlueprintOf(r.code)))));
    // Replaces the name with the position: row looks it up this way and onRowClick turns it back
    // into a number.
    put(made, "name", numberText(position));
    // Row 1 lies at -40 and its highlight, 50 lower, at 10; row 2 at 120 and 170.
    put(made, "y", -40 + kRowPitch * (position - 1));
    items->push(made);
    ++position;
  }
  put(me, "scrollItems", Value(items));
  // 18 rows of 160 plus 20 make 2900. The last highlight runs from 2730 to 2890, which leaves the
  // same 10 below it as above the first.
  put(panel, "scrollAreaHeight", double(languageRows().size()) * kRowPitch + 20);
  invoke(panel, "createScrollNode", false);
  invoke(me, "setupOnClicks");
  put(me, "currentSelected", 0);
  put(me, "currentLanguage", "");
  // No row counts as highlighted yet, so the first selection of any row shows its highlight.
  put(me, "previousSelected", 0);
}

// Counts from 1 because push fills the table from 1. The handler runs on the dialog and gets the
// clicked row as its argument.
void setupOnClicks(Dialog& d, Args) {
  Value items = self(d)["scrollItems"];
  for (size_t i = 1; items.isTable() && i <= items.asTable()->length(); ++i)
    onClick(items[Value(i)], kClass, "onRowClick");
}

void onRowClick(Dialog& d, Args a) {
  GameNode* r = asNode(arg(a, 0));
  if (!r) return;
  invoke(Value(static_cast<Table*>(r)), "playSample", Value("sound/UI/button"));
  Value me = self(d);
  // The name must be the number init gave: std::stod throws on text that does not begin with one.
  put(me, "currentSelected", std::stod(r->name));
  put(me, "currentLanguage", r->children().empty() ? "" : r->children().front()->name);
}

void updateBackgroundItems(Dialog& d, Args) {
  Value me = self(d);
  double current = number(me, "currentSelected"), previous = number(me, "previousSelected");
  // Nothing to do without a selection or when the highlight already matches, so an idle frame
  // stops here.
  if (current <= 0 || current == previous) return;
  // On the first selection previous is 0 and names no row, so this hides nothing. previousSelected
  // is brought up to date last, so the next frame sees the change as done.
  put(child(row(me, previous), "background"), "visible", false);
  put(child(row(me, current), "background"), "visible", true);
  put(me, "previousSelected", current);
}

// Selects the row whose first child carries the given locale code, for example zh-Hans and not the
// key zhHans. A code not in the list leaves the selection as it was. The loop only stores fields;
// onTick shows the highlight later.
void setCurrentSelectedByLanguage(Dialog& d, Args a) {
  Value me = self(d);
  std::string code = toText(arg(a, 0));
  Value items = me["scrollItems"];
  for (size_t i = 1; items.isTable() && i <= items.asTable()->length(); ++i) {
    GameNode* r = asNode(items[Value(i)]);
    if (!r || r->children().empty() || r->children().front()->name != code) continue;
    put(me, "currentSelected", i);
    put(me, "currentLanguage", code);
    // previousSelected has to differ from currentSelected, or updateBackgroundItems would skip the
    // row. For row 3 it becomes 2; for row 1 it is left alone, and the 0 set by init differs too.
    if (i != 1) put(me, "previousSelected", i - 1);
  }
}

}  // namespace

// Registers one flag blueprint per language under the name init derives with the same function, so
// the two cannot fall out of step.
void installLanguageDialog() {
  Table& blueprints = globalTable("blueprints");
  for (const LanguageRow& r : languageRows())
    blueprints.rawset(Value(flagBlueprintOf(r.code)), flagRow(r));
  scriptClass(kClass, "TorDialog")
      .method<Dialog>("init", init)
      .method("layout", [](Args) {})
      .method<Dialog>("onTick",
                      [](Dialog& d, Args a) {
                        // tick runs first with the same argument; the highlight is then matched to
                        // whatever selection stands by that point.
                        invoke(self(d), "tick", arg(a, 0));
                        invoke(self(d), "updateBackgroundItems");
                      })
      .method<Dialog>("setupOnClicks", setupOnClicks)
      .method<Dialog>("onRowClick", onRowClick)
      .method<Dialog>("updateBackgroundItems", updateBackgroundItems)
      .method<Dialog>("setCurrentSelectedByLanguage", setCurrentSelectedByLanguage);
  globalTable("dialogs").rawset(Value("languageselector"), declaration());
}

}  // namespace lo
