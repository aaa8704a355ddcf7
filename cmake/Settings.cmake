# Settings of the build. Each is written into the deliverables' Info.json and can be overridden
# at run time by an environment variable of the same name. None of them is a constant in code.
set(TALLYFERN_API_KEY "SAMPLE-KEY-0000000000000000000000000000" CACHE STRING
    "YouTube Data API key (39 characters)")
set(TALLYFERN_API_BASE_URL "https://www.googleapis.com/youtube/v3/" CACHE STRING
    "YouTube Data API v3 base address, ending with a slash")
set(TALLYFERN_ANALYTICS_TOKEN "00000000000000000000000000000000" CACHE STRING
    "Analytics project token (32 hexadecimal characters)")
set(TALLYFERN_ANALYTICS_ENDPOINT "" CACHE STRING
    "HTTPS address that receives analytics batches; empty keeps events queued")
set(TALLYFERN_BOARD_KEY "00000000-0000-4000-8000-000000000000" CACHE STRING
    "Feature-request board key (a UUID; the sample one is what the sample API accepts by default)")
set(TALLYFERN_BOARD_ENDPOINT "" CACHE STRING "Feature-request board address")
set(TALLYFERN_SUPPORT_EMAIL "support@tallyfern.example" CACHE STRING "Recipient of contact mail")
set(TALLYFERN_PRIVACY_URL "https://tallyfern.example/privacy" CACHE STRING "Privacy policy page")
set(TALLYFERN_REVIEW_URL "https://tallyfern.example/review" CACHE STRING "The store's write-review page")
set(TALLYFERN_CHANNEL_PAGE_URL "https://www.youtube.com/channel/" CACHE STRING
    "Prefix of a channel's YouTube page; the channel ID is appended")
set(TALLYFERN_STUDIO_URL "https://studio.youtube.com/" CACHE STRING "YouTube Studio start page")
set(TALLYFERN_CHANNEL_ID_FINDER_HOST "https://tallyfern.example" CACHE STRING
    "Host of the page that finds a channel's ID")
set(TALLYFERN_SAMPLE_AVATAR_URL "https://yt3.ggpht.com/tallyfern-sample-avatar=s240" CACHE STRING
    "Avatar address of the preview sample channel")
set(TALLYFERN_SAMPLE_CHANNEL_ID "UCtallyfernSampleChann01" CACHE STRING
    "Channel ID of the preview sample channel (24 characters)")

set(TALLYFERN_SETTING_NAMES
    TALLYFERN_API_KEY TALLYFERN_API_BASE_URL TALLYFERN_ANALYTICS_TOKEN TALLYFERN_ANALYTICS_ENDPOINT
    TALLYFERN_BOARD_KEY TALLYFERN_BOARD_ENDPOINT TALLYFERN_SUPPORT_EMAIL TALLYFERN_PRIVACY_URL
    TALLYFERN_REVIEW_URL TALLYFERN_CHANNEL_PAGE_URL TALLYFERN_STUDIO_URL
    TALLYFERN_CHANNEL_ID_FINDER_HOST TALLYFERN_SAMPLE_AVATAR_URL TALLYFERN_SAMPLE_CHANNEL_ID)

# The settings as the members of a JSON object, for the Info.json templates.
set(TALLYFERN_SETTINGS_JSON "")
foreach(name IN LISTS TALLYFERN_SETTING_NAMES)
    string(REPLACE "\\" "\\\\" value "${${name}}")
    string(REPLACE "\"" "\\\"" value "${value}")
    if(TALLYFERN_SETTINGS_JSON)
        string(APPEND TALLYFERN_SETTINGS_JSON ",\n")
    endif()
    string(APPEND TALLYFERN_SETTINGS_JSON "        \"${name}\": \"${value}\"")
endforeach()
