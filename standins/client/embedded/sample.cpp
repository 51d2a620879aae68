/*
 * Holds the script that builds and fills the shop database. Its order matters: tables come before
 * those that refer to them, rows likewise, and groups and logins before the users made from them.
 * The order lines name orders 1 and 2, the identity values that the two inserts into orders
 * receive, so another order put in front would shift them. The users show different rights: alice
 * has those of sales, bob may update only in_stock of products, and carol has a login but is given
 * no user here.
 */
#include "standins/client/embedded/sample.h"

namespace standin::embedded {

// The header's extern declaration gives this constant external linkage, which a const at namespace
// scope lacks by default. The text must not contain a closing parenthesis followed by a double
// quote, as that ends the raw string.
const char sample_script[] = R"(
use shop

create table customers (
  id int not null,
  name varchar(40) not null,
  city varchar(30) null,
  country char(2) default 'GB' not null,
  constraint customers_pk primary key (id))

create table products (
  code char(6) not null,
  title varchar(40) not null,
  price money not null,
  weight decimal(6,3) null,
  in_stock bit default 1 not null,
  constraint products_pk primary key (code))

create table orders (
  id int identity,
  customer_id int not null,
  placed datetime default getdate() not null,
  note varchar(100) null,
  constraint orders_pk primary key (id),
  constraint orders_customer foreign key (customer_id) references customers)
create index orders_by_date on orders (placed)

create table order_lines (
  order_id int not null,
  line smallint not null,
  product char(6) not null,
  quantity int default 1 not null,
  discount decimal(4,2) default 0 not null,
  constraint order_lines_pk primary key (order_id, line),
  constraint order_lines_order foreign key (order_id) references orders,
  constraint order_lines_product foreign key (product) references products)

insert customers values (1, 'Ada Byrne', 'Leeds', 'GB')
insert customers values (2, 'Zoë Müller', 'Köln', 'DE')
insert customers values (3, 'Sean O''Neill', null, 'IE')

insert products values ('KET-01', 'Kettle', $34.50, 1.250, 1)
insert products values ('MUG-02', 'Mug', $6.95, 0.320, 1)
insert products values ('TEA-03', 'Loose tea', $4.20, null, 0)

insert orders (customer_id, placed, note) values (1, '2024-02-05 13:04:09', 'Leave at the door')
insert orders (customer_id, placed) values (2, '2024-03-18 09:30:00')

insert order_lines values (1, 1, 'KET-01', 1, 0)
insert order_lines values (1, 2, 'MUG-02', 4, 12.50)
insert order_lines values (2, 1, 'TEA-03', 2, 0)

exec sp_addgroup sales
exec sp_addgroup warehouse
exec sp_addlogin alice
exec sp_addlogin bob
exec sp_addlogin carol
exec sp_adduser alice, alice, sales
exec sp_adduser bob, bob, warehouse

grant select on products to public
grant select, insert, update on customers to sales
grant select, insert on orders to sales
grant select on order_lines to sales, warehouse
grant update on products (in_stock) to warehouse
)";

}  // namespace standin::embedded
