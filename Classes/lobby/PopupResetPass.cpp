/*
 * Builds the password reset form and sends it once it passes the local checks. init places the
 * frame first, since everything else is a child of it and is measured from it; addFields then
 * records the row size and the code's row in FormRows, which addButtons needs. The three buttons
 * share one handler that switches on the tag. Reset reads the four boxes, runs checkResetForm and
 * either shows the refusal or sends the request, and the dialog stays open in both cases.
 */
#include "PopupResetPass.h"

#include "Common.h"
#include "LanguageManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MLabel.h"
#include "MSprite.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "TypedText.h"
#include "engine/Label.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFramePicture = "04910a2468a41b03ffbbd060af6c3801/content_view.txt";
constexpr const char* kRowPicture = "2f50106b77e4d94ca063bb8933539d4b/editbox_register.txt";
constexpr const char* kClosePicture = "533929e24532729ec403143a6cdd1998/btn_close.txt";
constexpr const char* kButtonPicture = "533929e24532729ec403143a6cdd1998/btn_blue.txt";

}  // namespace

// Returns a language key, not a text to show. The order decides which message wins: two different
// passwords that are both too short give PASSWORD_NOT_MATCH.
const char* checkResetForm(const std::string& name, const std::string& otp, const std::string& password,
                           const std::string& confirmation) {
  // One key serves all four fields, whichever of them is blank.
  if (name.empty() || otp.empty() || password.empty() || confirmation.empty()) return "BLANK_USERNAME";
  if (password != confirmation) return "PASSWORD_NOT_MATCH";
  if (!typed::outgoing(password, typed::Kind::Secret)) return "INVALID_PASSWORD";
  // size counts bytes, and both ends are allowed: 6 and 12 pass, 5 and 13 are refused.
  if (password.size() < 6 || password.size() > 12) return "INVALID_PASSWORD";
  return nullptr;
}

PopupResetPass::PopupResetPass() = default;
PopupResetPass::~PopupResetPass() = default;

void PopupResetPass::onExit() { Popup::onExit(); }

bool PopupResetPass::init() {
  // Popup::init has to succeed before the frame is placed, and frameSprite is used right after
  // this line.
  if (!Popup::init() || !placeFrame(kFramePicture)) return false;
  const engine::Size frame = frameSprite->getContentSize();
  addHeading(frame);
  FormRows rows;
  if (!addFields(frame, rows)) return false;
  return addButtons(frame, rows);
}

void PopupResetPass::addHeading(const engine::Size& frame) {
  const float f = frame.height / 15;
  engine::Label* title = MLabel::createTitle(kTitle, f);
  // The heading is optional: without a title the hint is skipped too, because it is placed from
  // the title, and init carries on.
  if (!title) return;
  title->setColor(engine::Color3B(231, 187, 0));
  title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  title->setPosition(frame.width / 2, 0.9f * frame.height);
  frameSprite->addChild(title);
  engine::Label* info = MLabel::create(getLanguageStringWithKey("MSG_ENTER_INFO"), f, false);
  if (!info) return;
  info->setColor(engine::Color3B(119, 117, 118));
  info->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  info->setPosition(frame.width / 2, title->getPositionY() - 1.02f * info->getContentSize().height);
  frameSprite->addChild(info);
}

bool PopupResetPass::addFields(const engine::Size& frame, FormRows& rows) {
  // Rows are anchored at their bottom edge and lie 1.25 row heights apart, which leaves a quarter
  // row between them. With a frame 600 high and rows of 40, the name row starts at 300 + 1.3 * 40
  // = 352 and the code row at 302. The last column points at the member that receives the box.
  const FieldRow fields[] = {
      {1.3f, false, "TXT_USERNAME", kMaxNameLength, &userNameField},
      {0.05f, false, "OTP_TEXT", kMaxOtpLength, &otpField},
      {-1.2f, true, "NEW_PASS_TEXT", kMaxPasswordLength, &newPasswordField},
      {-2.45f, true, "CONFIRM_PASS_TEXT", kMaxPasswordLength, &confirmField},
  };
  for (const FieldRow& field : fields) {
    engine::Node* picture = MSprite::create(kRowPicture);
    if (!picture) return false;
    rows.rowSize = picture->getContentSize();
    picture->setAnchorPoint(engine::Vec2(0, 0));
    picture->setPosition(0.125f * frame.width, frame.height / 2 + field.rowsUp * rows.rowSize.height);
    frameSprite->addChild(picture);
    engine::ui::EditBox* box = createField(field, rows.rowSize);
    if (!box) return false;
    picture->addChild(box);
    *field.field = box;
    // The code's row is recognised by the address of its member, so reordering the table does not
    // break the placing of the code button.
    if (field.field == &otpField) rows.otpRow = picture;
  }
  return true;
}

// Makes a box of 80% of the row in both directions, centred in it. The caller adds it to the row
// and stores it.
engine::ui::EditBox* PopupResetPass::createField(const FieldRow& field, const engine::Size& rowSize) {
  const engine::Size fieldSize(rowSize.width * 0.8f, rowSize.height * 0.8f);
  engine::ui::EditBox* box = field.password ? MEditBox::createPassword(fieldSize, rowSize.height / 3)
                                            : MEditBox::create(fieldSize, rowSize.height / 3);
  if (!box) return nullptr;
  box->setMaxLength(field.maxLength);
  if (field.password) box->setInputFlag(engine::ui::EditBox::InputFlag::PASSWORD);
  MEditBox::setFittedPlaceholder(box, getLanguageStringWithKey(field.placeholder));
  box->setFontColor(engine::Color3B(131, 194, 223));
  box->setPlaceholderFontColor(engine::Color3B(131, 194, 223));
  box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  box->setPosition(rowSize.width / 2, rowSize.height / 2);
  return box;
}

bool PopupResetPass::addButtons(const engine::Size& frame, const FormRows& rows) {
  MButton* close = MButton::create(kClosePicture, kCloseTag, false);
  MButton* otp = MButton::create(kButtonPicture, getLanguageStringWithKey("TAKE_OTP_TEXT"), kOtpTag);
  MButton* reset = MButton::create(kButtonPicture, getLanguageStringWithKey("RESET_TEXT"), kResetTag);
  // All three buttons are required; a missing one fails init.
  if (!close || !otp || !reset) return false;
  close->setPosition(0.88f * frame.width, 0.86f * frame.height);
  if (rows.otpRow) {
    otp->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Puts the button just right of the code's row, 2.5% of a row width away. Half a row height is
    // added because the row is anchored at its bottom and the button at its middle.
    otp->setPosition(rows.otpRow->getPositionX() + 1.025f * rows.rowSize.width,
                     rows.otpRow->getPositionY() + rows.rowSize.height / 2);
  }
  reset->setAnchorPoint(engine::Vec2(0.5f, 1));
  // The top of the button hangs 0.2 row heights below the last row, whose bottom is at -2.45.
  // Moving the rows means adjusting this factor too.
  reset->setPosition(frame.width / 2, frame.height / 2 - 2.65f * rows.rowSize.height);
  for (MButton* button : {close, otp, reset}) {
    button->addTouchEventListener(
        [this](engine::Ref* sender, TouchEventType event) { menuPopupCallBack(sender, event); });
    frameSprite->addChild(button);
  }
  return true;
}

void PopupResetPass::menuPopupCallBack(engine::Ref* sender, TouchEventType event) {
  if (event != TouchEventType::ENDED) return;
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  switch (node->getTag()) {
    // The braces are needed: without them the later case labels would jump past the initialisation
    // of common, which C++ does not allow.
    case kOtpTag: {
      Common* common = Common::getInstance();
      // Opens the message composer with the number and text held by Common; the form's own fields
      // are not read or checked.
      PlatformServices::viewMessageSms(common->getResetPassTargetNumber(), common->getResetPwSmsSyntax());
      break;
    }
    case kCloseTag:
      disappear();
      break;
    case kResetTag:
      reset();
      break;
    default:
      break;
  }
}

void PopupResetPass::reset() {
  // The boxes are not checked for null because init fails unless addFields has set all four. Name
  // and code are cleaned before the check, so input that cleans down to nothing counts as blank.
  // The passwords are taken exactly as typed.
  const std::string name = typed::clean(userNameField->getText(), typed::Kind::Token);
  const std::string otp = typed::clean(otpField->getText(), typed::Kind::Token);
  const std::string password = newPasswordField->getText();
  const std::string confirmation = confirmField->getText();
  if (const char* refusal = checkResetForm(name, otp, password, confirmation)) {
    const std::string message = getLanguageStringWithKey(refusal);
    const std::string title = getLanguageStringWithKey("CHANGE_PASS");
    engine::MessageBox(message.c_str(), title.c_str());
    return;
  }
  NetworkManager::getInstance()->getResetPassFromServer(name, otp, password);
}
