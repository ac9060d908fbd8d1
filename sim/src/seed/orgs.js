import { PERMISSIONS } from "./permissions.js";
import { AGENT_ID, CS_ID, OWNER_ID, SUPERVISOR_ID, WAREHOUSE_AGENT_ID } from "./users.js";

export const BATIK_ORG_ID = "0b6f3c2a-7d41-4e8a-9c55-1f2e3d4c5b6a";
export const KLINIK_ORG_ID = "5e2d9a70-1c3b-4f6e-8a27-b94c0d1e2f38";

const WAREHOUSE_JID = "6285711223344@s.whatsapp.net";

// A member sees every number of the organisation unless `devices` lists the
// numbers given to them.
export function seedOrgs() {
  return [
    {
      id: BATIK_ORG_ID,
      name: "Toko Batik Sekar",
      members: [
        { user_id: OWNER_ID, is_owner: true, permissions: [...PERMISSIONS] },
        { user_id: AGENT_ID, is_owner: false, permissions: ["org.chat.read"] },
        {
          user_id: SUPERVISOR_ID,
          is_owner: false,
          permissions: [
            "org.chat.read",
            "org.chat.reply",
            "org.chat.manage",
            "org.chat.supervise",
            "org.contact.manage",
          ],
        },
        { user_id: CS_ID, is_owner: false, permissions: ["org.chat.read", "org.chat.reply"] },
        {
          user_id: WAREHOUSE_AGENT_ID,
          is_owner: false,
          permissions: ["org.chat.read", "org.chat.reply"],
          devices: [WAREHOUSE_JID],
        },
      ],
    },
    {
      id: KLINIK_ORG_ID,
      name: "Klinik Sehat Sentosa",
      members: [{ user_id: OWNER_ID, is_owner: true, permissions: [...PERMISSIONS] }],
    },
  ];
}
