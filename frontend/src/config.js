// Fixed settings of the page.

/** Server suffix of a WhatsApp user address (a phone number's digits, then this). */
export const USER_SERVER = "@s.whatsapp.net";

/** Server suffix of a WhatsApp group address. */
export const GROUP_SERVER = "@g.us";
