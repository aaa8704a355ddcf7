#include "settings/FAQItem.h"

namespace tallyfern {

const std::vector<FAQItem>& FAQItem::all() {
    static const std::vector<FAQItem> items = {
        {"How do I add the widget to my homescreen?",
         "Tap and hold anywhere on your homescreen and tap the plus button in the top left. Look for "
         "Tallyfern and add it to your homescreen. Finally, tap and hold on the widget and select your "
         "channel."},
        {"How do I add widget to my Lock Screen?",
         "First, tap and hold on your Lock Screen and tap 'Customize'. Then you can add the widget and tap "
         "it to select the channel."},
        {"I can't find my channel.",
         "Try entering your channel ID instead of your channel name. If that still doesn't work, please "
         "contact me and I will help you."},
        {"How do I delete a channel?", "Swipe left on the channel in the channel list and tap Delete."},
        {"The channels aren't loading.", "This indicates a server issue. Please try again later."},
        {"How often does the subscriber count update?",
         "You can select how often you want the widget to update in the app settings. The minimum is every "
         "30 minutes."},
        {"The widget is blank.", "Please remove the widget from your homescreen and add it back."},
        {"How many channels can I add?",
         "You can add up to 10 channels. If you would like to add more, please contact me using the link in "
         "Settings and I will increase the limit."},
        {"Why doesn't it show the exact subscriber count?",
         "Unfortunately, YouTube does not provide exact subscriber counts, they provide a rounded number."},
        {"What does the reset button do?",
         "Restores the widget's colors to the defaults - White in light mode and black in dark mode."},
        {"I have a feature idea I want to request.",
         "You can request a feature using the Wishlist tab below."},
        {"My question is not listed here.",
         "Please contact me from the settings screen and I will answer any question you have. I typically "
         "respond within a few hours!."},
    };
    return items;
}

} // namespace tallyfern
