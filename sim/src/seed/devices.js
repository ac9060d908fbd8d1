import { BATIK_ORG_ID, KLINIK_ORG_ID } from "./orgs.js";

export function seedDevices() {
  return [
    {
      org_id: BATIK_ORG_ID,
      jid: "6281234567890@s.whatsapp.net",
      name: "CS Toko Online",
      push_name: "Batik Sekar Official",
      connected: true,
      relays: [{ id: "rly_7Qm2xK9d", label: "Laptop Kasir" }],
      relay_active: "rly_7Qm2xK9d",
    },
    {
      org_id: BATIK_ORG_ID,
      jid: "6285711223344@s.whatsapp.net",
      name: "Gudang Pekalongan",
      push_name: "Batik Sekar Gudang",
      connected: false,
      relays: [],
      relay_active: "",
    },
    {
      org_id: KLINIK_ORG_ID,
      jid: "6281398765432@s.whatsapp.net",
      name: "Pendaftaran Pasien",
      push_name: "Klinik Sehat Sentosa",
      connected: true,
      relays: [],
      relay_active: "",
    },
    {
      org_id: KLINIK_ORG_ID,
      jid: "6287755667788@s.whatsapp.net",
      name: "Apotek Klinik",
      push_name: "Apotek Sehat Sentosa",
      connected: false,
      relays: [{ id: "rly_P4vT8nLw", label: "PC Apotek" }],
      relay_active: "",
    },
  ];
}
