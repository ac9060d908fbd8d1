import { BATIK_ORG_ID, KLINIK_ORG_ID } from "./orgs.js";

const SHOP_JID = "6281234567890@s.whatsapp.net";
const CLINIC_JID = "6281398765432@s.whatsapp.net";

// API keys and inbound webhooks of the demo organisations. Secrets and tokens are kept
// whole here; the answers show a secret or token only when it is made.
export function seedConnections() {
  return {
    pairings: [],
    paired: 0,
    apiKeys: [
      {
        org_id: BATIK_ORG_ID,
        id: "ck_7f3a9c21d4e8b605",
        client: "production",
        scope: ["wa.send", "wa.read"],
        secret: "sk_seed_production_0000000000000000",
        revoked_at: "",
        created_at: "2025-01-14 09:12:00",
      },
      {
        org_id: BATIK_ORG_ID,
        id: "ck_1b2c3d4e5f60718a",
        client: "zapier lama",
        scope: ["wa.send"],
        secret: "sk_seed_zapier_00000000000000000000",
        revoked_at: "2025-02-02 16:40:00",
        created_at: "2024-11-03 10:05:00",
      },
      {
        org_id: KLINIK_ORG_ID,
        id: "ck_9e8d7c6b5a403f21",
        client: "sistem antrean",
        scope: ["wa.send", "wa.read"],
        secret: "sk_seed_klinik_00000000000000000000",
        revoked_at: "",
        created_at: "2025-03-01 08:00:00",
      },
    ],
    hooks: [
      {
        org_id: BATIK_ORG_ID,
        id: "ih_woo_pesanan",
        name: "Pesanan baru WooCommerce",
        device_jid: SHOP_JID,
        phone_path: "billing.phone",
        template:
          "Halo {{billing.first_name}}, pesanan #{{number}} senilai Rp{{total}} sudah kami terima. Terima kasih! 🙏",
        enabled: true,
        token: "hk_seed_woo_4f2a9d7c1e3b5a6d8c0e2f4a",
        last_used_at: "2025-03-10T07:45:00Z",
        last_result: "Terkirim ke +6281311112222",
      },
      {
        org_id: KLINIK_ORG_ID,
        id: "ih_klinik_jadwal",
        name: "Jadwal kontrol",
        device_jid: CLINIC_JID,
        phone_path: "patient.phone",
        template: "Halo {{patient.name}}, jadwal kontrol Anda {{date}}.",
        enabled: false,
        token: "hk_seed_klinik_9b8a7c6d5e4f3a2b1c0d",
        last_used_at: "",
        last_result: "",
      },
    ],
  };
}
