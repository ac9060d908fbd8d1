export const DEMO_PASSWORD = "demo-pelaso";

export const OWNER_ID = 1;
export const AGENT_ID = 2;
export const SUPERVISOR_ID = 3;
export const CS_ID = 4;
export const WAREHOUSE_AGENT_ID = 5;

export function seedUsers() {
  return [
    {
      id: OWNER_ID,
      email: "owner@demo.test",
      password: DEMO_PASSWORD,
      first_name: "Rina",
      last_name: "Kusumawati",
      full_name: "Rina Kusumawati",
    },
    {
      id: AGENT_ID,
      email: "agent@demo.test",
      password: DEMO_PASSWORD,
      first_name: "Dimas",
      last_name: "Prasetyo",
      full_name: "Dimas Prasetyo",
    },
    {
      id: SUPERVISOR_ID,
      email: "supervisor@demo.test",
      password: DEMO_PASSWORD,
      first_name: "Sinta",
      last_name: "Maharani",
      full_name: "Sinta Maharani",
    },
    {
      id: CS_ID,
      email: "cs@demo.test",
      password: DEMO_PASSWORD,
      first_name: "Yoga",
      last_name: "Pratama",
      full_name: "Yoga Pratama",
    },
    {
      id: WAREHOUSE_AGENT_ID,
      email: "gudang@demo.test",
      password: DEMO_PASSWORD,
      first_name: "Wulan",
      last_name: "Sari",
      full_name: "Wulan Sari",
    },
  ];
}
